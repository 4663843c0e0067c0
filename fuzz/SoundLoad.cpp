// Feeds arbitrary bytes to what reads sound data. The first byte picks the
// reader: 0 a "Sounds" info file (parsed, each entry read into its variations,
// then the file read again in place), 1 a sample file decoded by the audio-file
// reader (CAF or WAV by libsndfile, from memory through its virtual I/O; any
// other format is refused before libsndfile sees it), 2 an MP3 stream
// decoded by the music decoder (mpg123's feed mode): read in pieces, rewound,
// skipped and read to its end.

#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/System/OZAudioFile.h"
#include "Code/System/OZAudioMP3Decoder.h"
#include "Code/Scene/OZSoundInfo.h"

#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Environment {
    OZMessageMgr mMessages;

    Environment()
    {
        gpMessageMgr = &mMessages;
        // Rejected inputs would each log a line.
        OZSetLogSink([](OZLogLevel, const std::string&) {});
    }
};

void LoadInfos(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value root;
    Json::Reader reader;
    try {
        if (!reader.parse(text, root)) {
            return;
        }
    } catch (const std::exception&) {
        return;
    }
    OZSoundInfoMgr manager;
    manager.ParseJson(root);
    manager.ParseJson(root);
    size_t variations = 0;
    for (const OZSoundInfo* info : manager.GetSortedInfos()) {
        for (const OZSoundInfo::VariationData* variation : info->GetVariations()) {
            variations += variation->mFile.size() + (variation->mVolume > 0.5f ? 1 : 0);
        }
        variations += static_cast<size_t>(static_cast<int64_t>(info->GetMaxPlaybackCount()) + info->GetPriority()) & 1u;
        if (info->GetVariations().Size() > static_cast<size_t>(OZSoundInfo::kMaxVariations)) {
            abort();
        }
    }
    (void)variations;
}

void DecodeSamples(const uint8_t* data, size_t size)
{
    OZAudioFile::Samples samples;
    if (!OZAudioFile::Decode(data, size, samples)) {
        if (!samples.mData.empty() || samples.mChannels != 0) {
            abort();
        }
        return;
    }
    // Only the two containers of the sound effects decode.
    const bool caf = size >= 4 && memcmp(data, "caff", 4) == 0;
    const bool wav = size >= 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WAVE", 4) == 0;
    if (!caf && !wav) {
        abort();
    }
    if (samples.mChannels < 1 || samples.mChannels > 2 || samples.mSampleRate <= 0 ||
        samples.GetByteSize() > OZAudioFile::kMaxDecodedBytes ||
        samples.mData.size() % static_cast<size_t>(samples.mChannels) != 0) {
        abort();
    }
}

void DecodeStream(const uint8_t* data, size_t size)
{
    std::unique_ptr<OZAudioMP3Decoder> decoder = OZAudioMP3Decoder::OpenMemory(data, size);
    if (!decoder) {
        return;
    }
    if (decoder->GetChannels() < 1 || decoder->GetChannels() > 2 || decoder->GetSampleRate() <= 0) {
        abort();
    }
    std::vector<int16_t> buffer(2 * 1153);
    size_t total = 0;
    for (size_t piece : {1u, 7u, 1153u}) {
        total += decoder->Read(buffer.data(), piece);
    }
    decoder->Rewind();
    const size_t skipped = decoder->Skip(total / 2 + 1);
    size_t rest = 0;
    size_t got = 0;
    while ((got = decoder->Read(buffer.data(), 1153)) > 0) {
        rest += got;
        // A megabyte of input decodes to far less than this many frames.
        if (rest > (size_t(1) << 26)) {
            abort();
        }
    }
    (void)skipped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Environment* environment = new Environment;
    (void)environment;
    if (size == 0) {
        return 0;
    }
    switch (data[0] % 3) {
    case 0:
        LoadInfos(data + 1, size - 1);
        break;
    case 1:
        DecodeSamples(data + 1, size - 1);
        break;
    default:
        DecodeStream(data + 1, size - 1);
        break;
    }
    return 0;
}
