// The portsmf peer: loads IN as a Standard MIDI File and, when OUT is given,
// writes the sequence back to OUT.
// allegro.h uses memcpy without including its header.
#include <cstring>

#include <allegro.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: peer_portsmf IN [OUT]\n");
        return 2;
    }
    Alg_seq seq(argv[1], true);
    if (seq.get_read_error() != alg_no_error)
        return 1;
    if (argc == 3 && !seq.smf_write(argv[2]))
        return 1;
    return 0;
}
