/* Runs two commands in turn, ROUNDS times each, the two swapping places
 * every round, and prints the median wall time of each in microseconds:
 * "A B". Each run is timed from fork to reaped exit, so no shell start-up
 * is counted; standard output goes to /dev/null. A status above MAX_STATUS
 * (or a signal) stops everything.
 *
 *   interleave ROUNDS MAX_STATUS A-PROGRAM A-ARGS... -- B-PROGRAM B-ARGS...
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int max_status;

static long run_us(char **argv)
{
    struct timespec a, b;
    int status;
    clock_gettime(CLOCK_MONOTONIC, &a);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[0], argv);
        _exit(127);
    }
    waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &b);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > max_status) {
        fprintf(stderr, "%s failed\n", argv[0]);
        exit(1);
    }
    return (b.tv_sec - a.tv_sec) * 1000000L + (b.tv_nsec - a.tv_nsec) / 1000;
}

static int cmp(const void *x, const void *y)
{
    long a = *(const long *)x, b = *(const long *)y;
    return (a > b) - (a < b);
}

int main(int argc, char **argv)
{
    int split = 3;
    while (split < argc && strcmp(argv[split], "--") != 0)
        split++;
    int rounds = argc > 1 ? atoi(argv[1]) : 0;
    if (argc < 6 || split >= argc - 1 || rounds < 1) {
        fprintf(stderr, "usage: interleave ROUNDS MAX_STATUS A... -- B... (ROUNDS at least 1)\n");
        return 2;
    }
    max_status = atoi(argv[2]);
    argv[split] = NULL;
    long *a = calloc(rounds, sizeof *a), *b = calloc(rounds, sizeof *b);
    if (!a || !b) {
        fprintf(stderr, "interleave: out of memory\n");
        return 2;
    }
    /* Each round swaps which goes first, so that neither always runs right
       after the other, on the caches and free pages it has just left. */
    for (int i = 0; i < rounds; i++) {
        if (i % 2 == 0) {
            a[i] = run_us(argv + 3);
            b[i] = run_us(argv + split + 1);
        } else {
            b[i] = run_us(argv + split + 1);
            a[i] = run_us(argv + 3);
        }
    }
    qsort(a, rounds, sizeof *a, cmp);
    qsort(b, rounds, sizeof *b, cmp);
    printf("%ld %ld\n", a[rounds / 2], b[rounds / 2]);
    return 0;
}
