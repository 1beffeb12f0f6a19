/* The atomic operations that the compiler does not inline, under the names
 * it calls them by: those on objects of a size the target has no atomic
 * instructions for (a 3- or 12-byte struct, i386's long double), and the
 * functions that <stdatomic.h> declares beside its macros.
 *
 * A guest has one thread, so a plain copy or comparison is exact: nothing
 * can see it half done. (A signal handler could, but C lets a handler touch
 * only lock-free atomic objects, and these sizes are not lock-free.) */
#include <stdatomic.h>
#include <stdint.h>
#include <string.h>

/* The compiler knows the __atomic names as built-ins: each function has a
 * C name of its own and the built-in's name in the object file. */
#define AS(name) __asm__(#name)

void atomic_load_any(size_t size, const void *object, void *result, int order) AS(__atomic_load);
void atomic_store_any(size_t size, void *object, const void *value, int order) AS(__atomic_store);
void atomic_exchange_any(size_t size, void *object, const void *value, void *result, int order)
    AS(__atomic_exchange);
_Bool atomic_compare_exchange_any(size_t size, void *object, void *expected, const void *desired,
                                  int success, int failure) AS(__atomic_compare_exchange);
_Bool atomic_is_lock_free_any(size_t size, const void *object) AS(__atomic_is_lock_free);
void atomic_raise_exceptions(int excepts) AS(__atomic_feraiseexcept);

void atomic_load_any(size_t size, const void *object, void *result, int order)
{
    (void)order;
    memcpy(result, object, size);
}

void atomic_store_any(size_t size, void *object, const void *value, int order)
{
    (void)order;
    memcpy(object, value, size);
}

/* value and result may be the same object. */
void atomic_exchange_any(size_t size, void *object, const void *value, void *result, int order)
{
    unsigned char *o = object, *r = result;
    const unsigned char *v = value;
    (void)order;
    for (size_t i = 0; i < size; i++) {
        unsigned char old = o[i];
        o[i] = v[i];
        r[i] = old;
    }
}

/* Compares the object representations, as C says. */
_Bool atomic_compare_exchange_any(size_t size, void *object, void *expected, const void *desired,
                                  int success, int failure)
{
    (void)success, (void)failure;
    if (memcmp(object, expected, size) == 0) {
        memmove(object, desired, size);
        return 1;
    }
    memcpy(expected, object, size);
    return 0;
}

/* The sizes that the compiler inlines, at their natural alignment (a null
 * object stands for one so aligned). */
_Bool atomic_is_lock_free_any(size_t size, const void *object)
{
    return (size == 1 || size == 2 || size == 4 || size == 8) && ((uintptr_t)object & (size - 1)) == 0;
}

/* Compound assignment to an atomic float calls this with the exceptions that
 * its arithmetic raised. A guest has no <fenv.h> to read them with, so
 * nothing is to be done. */
void atomic_raise_exceptions(int excepts)
{
    (void)excepts;
}

/* The functions behind <stdatomic.h>'s macros of the same names, for a
 * guest that takes their address or calls (atomic_flag_clear)(flag). */
void (atomic_thread_fence)(memory_order order)
{
    atomic_thread_fence(order);
}

void (atomic_signal_fence)(memory_order order)
{
    atomic_signal_fence(order);
}

_Bool (atomic_flag_test_and_set_explicit)(volatile atomic_flag *flag, memory_order order)
{
    return atomic_flag_test_and_set_explicit(flag, order);
}

_Bool (atomic_flag_test_and_set)(volatile atomic_flag *flag)
{
    return atomic_flag_test_and_set(flag);
}

void (atomic_flag_clear_explicit)(volatile atomic_flag *flag, memory_order order)
{
    atomic_flag_clear_explicit(flag, order);
}

void (atomic_flag_clear)(volatile atomic_flag *flag)
{
    atomic_flag_clear(flag);
}
