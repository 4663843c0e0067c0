// Writes the seed corpora of the value fuzz targets: JSON texts for JsonValue and
// the same documents in the binary value format for BinaryJson.
//   make_value_seeds            (writes into the source tree's fuzz/corpus/)
#include "Code/Data/OZBinaryJson.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

// Takes each document, hand-written or built, through one loop in main: jsoncpp parses the text,
// OZBinaryJson encodes the parsed value, and both forms are saved under the same seed number. The
// position in the combined list gives that number, so the eight literals here become seed0 to
// seed7 and the two built texts seed8 and seed9. The first failure ends the run with exit code 1,
// leaving the seeds already written in place.
const char* const kDocuments[] = {
    R"({"A": 1})",
    R"({"A": "Hi"})",
    R"({"Object": {}, "Array": []})",
    R"([1, -2, 4000000000, 2.5, true, false, null, "text"])",
    R"({"Version": 1.5, "StatDict": {"Coins": 120, "Stars": 3}, "BitArrayDict": {"World1": [255, 1, 0]}, "XP": 12.25})",
    R"({"Class": "OZLabel", "InstanceOf": "Base", "Color": [255, 0, 0], "Frame": [0, 0, 1, 1], "Children": [{"Key": "Child", "Position": [1, 2]}]})",
    R"({"Nested": {"Deeper": {"Deepest": [[[1]], [[2, 3]]]}}, "Name": "Nested"})",
    R"(// comment
{"Text": "caf\u00e9", "Empty": "", "Enum": "Giant"})",
};

bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // a late write error shows up here.
    return fclose(file) == 0 && ok;
}

/// Documents built here rather than written out: deep nesting, and one text
/// referenced many times (the shapes that reach the readers' limits).
std::vector<std::string> BuiltDocuments()
{
    std::string deep;
    for (int i = 0; i < 990; ++i) {
        deep += i % 2 == 0 ? "[" : "{\"a\": ";
    }
    deep += "1";
    // The body sees 989 down to 0, closing in reverse order: level 989 is odd, so the innermost
    // value is an object and its brace comes first.
    for (int i = 990; i-- > 0;) {
        deep += i % 2 == 0 ? "]" : "}";
    }
    Json::Value references(Json::arrayValue);
    const std::string text(2000, 'r');
    for (int i = 0; i < 100; ++i) {
        references.append(text);
    }
    Json::FastWriter writer;
    return {deep, writer.write(references)};
}

} // namespace

int main()
{
    // Folder names are appended directly, so the path must end with a separator.
    const std::string root = OZ_FUZZ_CORPUS;
    mkdir((root + "BinaryJson").c_str(), 0755);
    mkdir((root + "JsonValue").c_str(), 0755);
    int index = 0;
    std::vector<std::string> documents(std::begin(kDocuments), std::end(kDocuments));
    for (const std::string& built : BuiltDocuments()) {
        documents.push_back(built);
    }
    for (const std::string& text : documents) {
        Json::Value document;
        Json::Reader reader;
        if (!reader.parse(text, document)) {
            fprintf(stderr, "seed %d does not parse\n", index);
            return 1;
        }
        std::string bytes;
        if (!OZBinaryJson::Encode(document, bytes)) {
            fprintf(stderr, "seed %d does not encode\n", index);
            return 1;
        }
        const std::string name = "seed" + std::to_string(index);
        // The JSON seed is the source text itself, not a rewrite of the parsed value, so comments
        // and escapes survive.
        if (!WriteFile(root + "BinaryJson/" + name + ".ozbin", bytes) ||
            !WriteFile(root + "JsonValue/" + name + ".json", text)) {
            fprintf(stderr, "cannot write seed %d\n", index);
            return 1;
        }
        ++index;
    }
    printf("%d seeds written under %s\n", index, root.c_str());
    return 0;
}
