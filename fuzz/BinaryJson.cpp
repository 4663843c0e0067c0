// Binary value files of any shape: the reader must refuse what fails its checks
// without reading outside the bytes, and what it accepts must write and read back
// the same.
#include "Code/Core/OZLog.h"
#include "Code/Data/OZBinaryJson.h"

#include <json/value.h>
#include <json/writer.h>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Json::Value root("untouched");
    if (!OZBinaryJson::Decode(data, size, root)) {
        if (root != Json::Value("untouched")) {
            abort(); // a refused file changed its target
        }
        return 0;
    }
    std::string bytes;
    // Two texts of the file may share a hash, which the writer refuses.
    if (!OZBinaryJson::Encode(root, bytes)) {
        return 0;
    }
    Json::Value again;
    if (!OZBinaryJson::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), again)) {
        abort(); // the writer's own output must read
    }
    Json::FastWriter writer;
    if (writer.write(again) != writer.write(root)) {
        abort();
    }
    return 0;
}
