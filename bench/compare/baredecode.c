/* The least a reader of a Standard MIDI File does: read the file once, then
 * decode delta times and running status into 8-byte records per track; meta and
 * sysex data stay in the file buffer, found through their offsets. No checks
 * beyond staying inside the buffer. With OUT, the least a writer does as well:
 * encode the records again with running status and write the bytes once.
 *
 * usage: compare_baredecode IN [OUT] */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Eight bytes: time is the absolute tick, not the delta. For meta and sysex events both data bytes
   stay 0, and the content is found through DecodedTrack.data. */
struct Record {
    int32_t time;
    uint8_t status, data1, data2, spare;
};

/* The records hold no index into data. The first meta or sysex record owns data[0], the next
   data[1], and so on, so a reader must walk the events in order and count them, as Encode does. */
struct DecodedTrack {
    struct Record* events;
    uint32_t* data; /* offset of each meta/sysex event's bytes after the status */
    size_t count;
};

/* Returns a buffer the caller frees, with the bytes used in size. It still needs the input file
   for the header and for the meta and sysex content. The caller must pass a capacity that holds
   the whole output. */
static uint8_t* Encode(const uint8_t* file, const struct DecodedTrack* tracks, size_t count, size_t capacity,
                       size_t* size)
{
    uint8_t* out = malloc(capacity);
    size_t pos = 14;
    /* The 14-byte header chunk is taken over unchanged, so format, track count and time division
       stay those of the input. */
    memcpy(out, file, 14);
    for (size_t t = 0; t < count; ++t) {
        const size_t start = pos;
        memcpy(out + pos, "MTrk", 4);
        /* Leaves room for the chunk name and its length; the length is filled in after the events,
           when it is known. */
        pos += 8;
        int32_t previous = 0;
        /* An int, so that -1 equals no status byte and the first event of a track writes its
           status. */
        int running = -1;
        size_t meta = 0;
        for (size_t e = 0; e < tracks[t].count; ++e) {
            const struct Record r = tracks[t].events[e];
            uint32_t delta = (uint32_t)(r.time - previous);
            previous = r.time;
            uint8_t groups[4];
            int n = 0;
            /* Splits the delta into 7-bit groups, lowest first, then writes them highest first
               with the top bit set on all but the last. 200 gives groups 72 and 1 and is written
               as 0x81 0x48. A delta of 0 still gives one byte. */
            do {
                groups[n++] = delta & 127;
                delta >>= 7;
            } while (delta && n < 4);
            while (n > 1)
                out[pos++] = groups[--n] | 128;
            out[pos++] = groups[0];
            if (r.status != running)
                out[pos++] = r.status;
            if (r.status >= 0xF0) {
                /* The data: meta type, length and bytes, copied as they came. */
                const uint32_t from = tracks[t].data[meta++];
                /* After 0xFF comes a type byte before the length; a sysex has its length straight
                   away. The copy then takes type, length bytes and content together: for a text of
                   5 bytes, 1 + 1 + 5 = 7 bytes. */
                size_t p = from + (r.status == 0xFF);
                uint32_t len = 0;
                uint8_t b;
                do {
                    b = file[p++];
                    len = (len << 7) | (b & 127);
                } while (b & 128);
                memcpy(out + pos, file + from, p - from + len);
                pos += p - from + len;
                /* Running status does not carry over a meta or sysex event, so the next channel
                   event must write its status again. */
                running = -1;
            } else {
                out[pos++] = r.data1;
                /* Program Change (12) and Channel Pressure (13) have one data byte, the other
                   channel messages two. */
                if ((r.status >> 4) != 12 && (r.status >> 4) != 13)
                    out[pos++] = r.data2;
                running = r.status;
            }
        }
        /* The length counts the events without the 8 bytes of the chunk's own head, and is stored
           highest byte first. */
        const size_t length = pos - start - 8;
        out[start + 4] = (uint8_t)(length >> 24);
        out[start + 5] = (uint8_t)(length >> 16);
        out[start + 6] = (uint8_t)(length >> 8);
        out[start + 7] = (uint8_t)length;
    }
    *size = pos;
    return out;
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    FILE* in = fopen(argv[1], "rb");
    if (!in)
        return 1;
    fseek(in, 0, SEEK_END);
    const long size = ftell(in);
    fseek(in, 0, SEEK_SET);
    uint8_t* file = malloc((size_t)size + 8);
    if (!file || size < 14 || fread(file, 1, (size_t)size, in) != (size_t)size)
        return 1;
    fclose(in);
    /* Zero bytes have their top bit clear, so a length or delta cut off at the end of the file
       stops at the first of them. */
    memset(file + size, 0, 8);

    const size_t n = (size_t)size;
    size_t pos = 14, total = 0, count = 0;
    /* Each chunk takes at least 8 bytes, so n / 8 + 1 entries are enough. The loop relies on
       calloc for a count of 0 in each. */
    struct DecodedTrack* tracks = calloc(n / 8 + 1, sizeof *tracks);
    while (pos + 8 <= n) {
        size_t length = ((size_t)file[pos + 4] << 24) | ((size_t)file[pos + 5] << 16) | ((size_t)file[pos + 6] << 8)
                        | file[pos + 7];
        pos += 8;
        size_t end = pos + length;
        /* A chunk that claims more than the file holds is cut at the end of the file. */
        if (end > n)
            end = n;
        /* The shortest channel event is one delta byte and one data byte under running status, so
           a chunk of 6 bytes gets room for 4 records. */
        const size_t capacity = length / 2 + 1;
        struct DecodedTrack* track = &tracks[count++];
        track->events = malloc(capacity * sizeof *track->events);
        track->data = malloc((length / 3 + 1) * sizeof *track->data);
        size_t metas = 0;
        int32_t time = 0;
        uint8_t status = 0, b;
        while (pos < end && track->count < capacity) {
            int32_t delta = 0;
            do {
                b = file[pos++];
                delta = (delta << 7) | (b & 127);
            } while ((b & 128) && pos < end);
            time += delta;
            /* A set top bit marks a new status byte. Otherwise the byte is already data, pos stays
               on it and the previous event's status applies. */
            if (file[pos] & 128)
                status = file[pos++];
            struct Record e = {time, status, 0, 0, 0};
            if (status >= 0xF0) {
                /* Noted before the type byte is skipped, since Encode copies from the type onward. */
                track->data[metas++] = (uint32_t)pos;
                if (status == 0xFF)
                    ++pos;
                uint32_t len = 0;
                do {
                    b = file[pos++];
                    len = (len << 7) | (b & 127);
                } while ((b & 128) && pos < end);
                pos += len;
            } else if ((status >> 4) == 12 || (status >> 4) == 13) {
                e.data1 = file[pos++];
            } else {
                e.data1 = file[pos];
                e.data2 = file[pos + 1];
                pos += 2;
            }
            track->events[track->count++] = e;
        }
        /* The next chunk starts where the length says, wherever the last event ended. */
        pos = end;
        total += track->count;
    }

    int status = 0;
    if (argc == 3) {
        size_t outSize = 0;
        uint8_t* image = Encode(file, tracks, count, 2 * n + 64, &outSize);
        FILE* out = fopen(argv[2], "wb");
        /* fclose is checked too, because buffered bytes may reach the disk only then, and fail
           there. */
        if (!out || fwrite(image, 1, outSize, out) != outSize || fclose(out) != 0)
            status = 1;
        free(image);
    } else {
        printf("%zu\n", total);
    }
    for (size_t t = 0; t < count; ++t) {
        free(tracks[t].events);
        free(tracks[t].data);
    }
    free(tracks);
    free(file);
    return status;
}
