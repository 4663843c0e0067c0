/*
 * Decodes a complete CAF or WAV image held in memory into interleaved 16-bit samples. DecodeFile
 * loads a file and passes its bytes to Decode, which checks the leading bytes, opens them in
 * libsndfile through callbacks on a MemoryReader, checks what the header claims and reads all
 * frames in one call. Failures go through Fail, which empties the output, and the output is filled
 * only after a full read.
 */
#include "Code/System/OZAudioFile.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>

namespace {

// A read-only view of the bytes that libsndfile reads through its virtual I/O.
struct MemoryReader {
    // Borrowed from the caller of Decode, so the SNDFILE that reads through it has to be closed
    // before Decode returns.
    const unsigned char* mpBytes;
    sf_count_t mSize;
    sf_count_t mPosition;
};

sf_count_t GetLength(void* user)
{
    return static_cast<MemoryReader*>(user)->mSize;
}

// With mSize 100, SEEK_END and -8 give 92. SEEK_END and 20 give 120, which is accepted and makes
// the next Read return 0. SEEK_SET and -1 return -1 and leave the position unchanged.
sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    MemoryReader& reader = *static_cast<MemoryReader*>(user);
    sf_count_t base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = reader.mPosition;
        break;
    case SEEK_END:
        base = reader.mSize;
        break;
    default:
        return -1;
    }
    // Offsets from hostile headers may be anything: refuse what would overflow
    // or land before the start; a position past the end reads nothing.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) {
        return -1;
    }
    reader.mPosition = base + offset;
    return reader.mPosition;
}

sf_count_t Read(void* out, sf_count_t count, void* user)
{
    MemoryReader& reader = *static_cast<MemoryReader*>(user);
    if (count <= 0 || reader.mPosition >= reader.mSize) {
        return 0;
    }
    // At least 1 after the test above. A request for 64 bytes with 10 left copies 10 and reports
    // the short count.
    const sf_count_t available = reader.mSize - reader.mPosition;
    const sf_count_t taken = count < available ? count : available;
    memcpy(out, reader.mpBytes + reader.mPosition, static_cast<size_t>(taken));
    reader.mPosition += taken;
    return taken;
}

// Fills the write slot of the callback table; the file is opened with SFM_READ, so nothing has to
// be stored.
sf_count_t Write(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t Tell(void* user)
{
    return static_cast<MemoryReader*>(user)->mPosition;
}

bool Fail(OZAudioFile::Samples& out, std::string* error, const std::string& reason)
{
    // Resets the channel count and rate along with the data, so a caller cannot pair old values
    // with an empty buffer.
    out = OZAudioFile::Samples();
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

/// The containers of the game's sound effects, told by their first bytes: CAF
/// ("caff") and WAV ("RIFF", a length, "WAVE").
bool IsReadableContainer(const unsigned char* bytes, size_t size)
{
    if (size >= 4 && memcmp(bytes, "caff", 4) == 0) {
        return true;
    }
    // Bytes 4 to 7 hold the length and are not compared; the minimum of 12 keeps the comparison at
    // offset 8 inside the buffer.
    return size >= 12 && memcmp(bytes, "RIFF", 4) == 0 && memcmp(bytes + 8, "WAVE", 4) == 0;
}

} // namespace

bool OZAudioFile::Decode(const void* bytes, size_t size, Samples& out, std::string* error)
{
    if (bytes == nullptr || size == 0) {
        return Fail(out, error, "the file is empty");
    }
    // Only the game's own formats reach libsndfile: its other readers (Vorbis,
    // FLAC, ...) are more code facing downloaded files, and its Vorbis reader
    // leaks on a truncated stream.
    if (!IsReadableContainer(static_cast<const unsigned char*>(bytes), size)) {
        return Fail(out, error, "not a sound file the game reads: it is neither CAF (\"caff\") nor WAV");
    }
    MemoryReader reader{static_cast<const unsigned char*>(bytes), static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{GetLength, Seek, Read, Write, Tell};
    SF_INFO info;
    // libsndfile expects the format field to be 0 when a file is opened for reading.
    memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (file == nullptr) {
        return Fail(out, error, "not a sound file that can be read");
    }

    std::string reason;
    // The channel test comes first because the size test divides by the channel count. Dividing
    // the limit, instead of multiplying the frames, avoids overflow: for stereo, 67108864 / 4
    // allows 16777216 frames.
    if (info.channels < 1 || info.channels > 2) {
        reason = "it has " + std::to_string(info.channels) + " channels; 1 or 2 are played";
    } else if (info.samplerate <= 0) {
        reason = "it has no sample rate";
    } else if (info.frames <= 0) {
        reason = "it has no samples";
    } else if (static_cast<uint64_t>(info.frames) >
               kMaxDecodedBytes / (sizeof(int16_t) * static_cast<uint64_t>(info.channels))) {
        reason = "it would decode to more than " + std::to_string(kMaxDecodedBytes >> 20) + " MB";
    }
    if (!reason.empty()) {
        sf_close(file);
        return Fail(out, error, reason);
    }

    Samples samples;
    samples.mChannels = info.channels;
    samples.mSampleRate = info.samplerate;
    samples.mData.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0);
    // Counts in frames, not samples, so the result compares directly with info.frames.
    const sf_count_t read = sf_readf_short(file, samples.mData.data(), info.frames);
    sf_close(file);
    if (read != info.frames) {
        return Fail(out, error,
                    "its samples end after " + std::to_string(read < 0 ? 0 : read) + " of " +
                        std::to_string(info.frames) + " frames");
    }
    out = std::move(samples);
    return true;
}

bool OZAudioFile::DecodeFile(const std::string& path, Samples& out, std::string* error)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return Fail(out, error, "the file cannot be opened");
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before fclose.
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        return Fail(out, error, "the file cannot be read");
    }
    // An empty file arrives here with size 0 and gets Decode's own reason for it.
    return Decode(bytes.data(), bytes.size(), out, error);
}
