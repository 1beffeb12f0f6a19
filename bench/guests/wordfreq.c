/* wordfreq: counts the words of a text file and prints the most frequent.
 *
 * usage: wordfreq FILE [TOP]
 *
 * A word is a run of ASCII letters folded to lower case (its first 63 when
 * longer). Words live in a binary search tree ordered by strcmp, one
 * malloc'd node and one malloc'd copy of the word each; the text is read
 * with fgetc. At the end the words are sorted by falling count (ties
 * alphabetically), the TOP first (10 unless given) are printed with their
 * counts, and everything is freed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct node {
    char *word;
    unsigned long count;
    struct node *left, *right;
};

static struct node *root;
static size_t distinct;

/* The word's node, made when it is new; null when memory runs out. */
static struct node *find(const char *word)
{
    struct node **at = &root;
    while (*at) {
        int c = strcmp(word, (*at)->word);
        if (c == 0)
            return *at;
        at = c < 0 ? &(*at)->left : &(*at)->right;
    }
    struct node *n = malloc(sizeof *n);
    char *copy = malloc(strlen(word) + 1);
    if (!n || !copy) {
        free(n);
        free(copy);
        return NULL;
    }
    strcpy(copy, word);
    n->word = copy;
    n->count = 0;
    n->left = n->right = NULL;
    distinct++;
    return *at = n;
}

/* Moves the tree's nodes into `out` in order; returns the next free place. */
static struct node **flatten(struct node *n, struct node **out)
{
    while (n) {
        out = flatten(n->left, out);
        *out++ = n;
        n = n->right;
    }
    return out;
}

static int by_count(const void *a, const void *b)
{
    const struct node *x = *(struct node *const *)a, *y = *(struct node *const *)b;
    if (x->count != y->count)
        return x->count > y->count ? -1 : 1;
    return strcmp(x->word, y->word);
}

int main(int argc, char **argv)
{
    FILE *in = argc > 1 ? fopen(argv[1], "r") : NULL;
    if (!in) {
        fprintf(stderr, "usage: wordfreq FILE [TOP]\n");
        return 2;
    }
    size_t top = argc > 2 ? (size_t)atol(argv[2]) : 10;
    char word[64];
    size_t len = 0;
    unsigned long total = 0;
    int c;
    do {
        c = fgetc(in);
        int letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter && len < sizeof word - 1) {
            word[len++] = (char)(c | 0x20);
        } else if (!letter && len > 0) {
            word[len] = 0;
            len = 0;
            struct node *n = find(word);
            if (!n) {
                fprintf(stderr, "wordfreq: out of memory\n");
                return 1;
            }
            n->count++;
            total++;
        }
    } while (c != EOF);
    fclose(in);

    struct node **all = malloc((distinct ? distinct : 1) * sizeof *all);
    if (!all) {
        fprintf(stderr, "wordfreq: out of memory\n");
        return 1;
    }
    flatten(root, all);
    qsort(all, distinct, sizeof *all, by_count);
    printf("%lu words, %lu distinct\n", total, (unsigned long)distinct);
    for (size_t i = 0; i < distinct && i < top; i++)
        printf("%8lu %s\n", all[i]->count, all[i]->word);
    for (size_t i = 0; i < distinct; i++) {
        free(all[i]->word);
        free(all[i]);
    }
    free(all);
    return 0;
}
