// Descriptor tables of a thread's own.
#pragma once

// Gives the calling thread a copy of the process's descriptor table, so that
// the files it opens and closes from then on take no lock other threads wait
// for: threads that each open many small files otherwise queue on the one
// table's lock. Descriptors open now (standard output among them) stay usable
// in the copy; those the thread opens later are its own, and those other
// threads open later are not in it. Where the system does not allow it the
// thread keeps sharing the table, which only costs time.
void UseOwnDescriptorTable();
