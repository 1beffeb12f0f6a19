/* A stream's file as the kernel knows it. A guest cannot name a kernel
 * descriptor, but the kernel names every open file of the process in /proc:
 * /proc/self/fd/N leads to the file that descriptor N is open on, whether
 * it has moved or been removed, and /proc/self/fdinfo/N tells its mount and
 * inode. */
#ifndef TOSK_POSIX_KERNELFILE_H
#define TOSK_POSIX_KERNELFILE_H

#include <stdio.h>

/* What tells two files apart: the mount and the inode in it. */
struct file_identity {
    int mount;
    unsigned long long inode;
};

/* fopen(path, mode), and in *descriptor the kernel's number for the new
 * stream's file, or -1 when /proc cannot tell. Sets errno only on failure. */
FILE *__tosk_open_known(const char *path, const char *mode, int *descriptor);

/* The identity of the file open on kernel descriptor n: 0, or a positive
 * errno (ENOSYS where /proc does not tell). Leaves errno as it was. */
int __tosk_identity(int n, struct file_identity *id);

/* The number of the mount that holds the file open on kernel descriptor n,
 * or -1 where /proc does not tell (kernels before 5.14 name no inode, but
 * do name the mount). Leaves errno as it was. */
int __tosk_mount_of(int n);

#endif
