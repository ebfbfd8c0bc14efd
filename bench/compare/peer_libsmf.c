/* The libsmf peer: loads IN and, when OUT is given, saves the song to OUT. */
#include <smf.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: peer_libsmf IN [OUT]\n");
        return 2;
    }
    smf_t* smf = smf_load(argv[1]);
    if (!smf)
        return 1;
    int status = 0;
    if (argc == 3 && smf_save(smf, argv[2]) != 0)
        status = 1;
    smf_delete(smf);
    return status;
}
