/* Runs one command with its output sent to /dev/null and prints its wall time in
 * seconds, its peak resident memory in kilobytes and its exit status. A small
 * process of its own, so that the peak measured is the command's and not that
 * of a large parent whose pages the child briefly shared before exec.
 *
 * usage: compare_measure TIMEOUT_SECONDS COMMAND [ARG...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static pid_t child;

static void Expire(int signal)
{
    (void)signal;
    kill(child, SIGKILL);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: compare_measure TIMEOUT_SECONDS COMMAND [ARG...]\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    signal(SIGALRM, Expire);
    alarm((unsigned)atoi(argv[1]));
    int status = 0;
    struct rusage usage;
    while (wait4(child, &status, 0, &usage) < 0)
        ;
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.6f %ld %d\n", seconds, usage.ru_maxrss, code);
    return 0;
}
