/*
 * Unshares the calling thread's descriptor table where CLONE_FILES exists, ignoring failure.
 */
#include "threadfiles.h"

#include <sched.h>

void UseOwnDescriptorTable()
{
#ifdef CLONE_FILES
    (void)::unshare(CLONE_FILES);
#endif
}
