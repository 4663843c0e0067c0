#include "Code/Data/OZBinaryJson.h"

#include "Code/Core/OZHashKey.h"

#include <json/value.h>

#include <cstring>
#include <limits>
#include <new>

namespace {

// Smallest encodings: an object member is a key id and a type byte, an array
// element a type byte, a table entry an id, a length and the zero byte.
constexpr size_t kMinMemberBytes = 5;
constexpr size_t kMinElementBytes = 1;
constexpr size_t kMinEntryBytes = 9;
constexpr size_t kHeaderBytes = 8;
constexpr uint32_t kHeaderWord = 0x3F800000u; // the float 1.0

enum TypeByte : uint8_t {
    kObject = 0,
    kArray = 1,
    kInt = 2,
    kUInt = 3,
    kReal = 4,
    kBool = 5,
    kString = 6,
    kNull = 7,
};

// Files a text under its id; false when the id already holds a different text.
bool FileText(OZBinaryJson::StringTable& table, const char* text, size_t length, uint32_t& id)
{
    length = strnlen(text, length);
    id = OZBinaryJson::TextId(text, length);
    auto it = table.Find(id);
    if (it == table.End()) {
        table.Set(id, OZString(text, length));
        return true;
    }
    return it->second.size() == length && memcmp(it->second.data(), text, length) == 0;
}

} // namespace

void OZBinaryJson::OutStream::WriteU32(uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    mBytes.append(bytes, 4);
}

void OZBinaryJson::OutStream::WriteF64(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    WriteU32(static_cast<uint32_t>(bits & 0xFFFFFFFFu));
    WriteU32(static_cast<uint32_t>(bits >> 32));
}

void OZBinaryJson::OutStream::WriteBytes(const void* bytes, size_t count)
{
    mBytes.append(static_cast<const char*>(bytes), count);
}

void OZBinaryJson::OutStream::PatchU32(size_t offset, uint32_t value)
{
    if (offset + 4 > mBytes.size()) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        mBytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void OZBinaryJson::OutStream::Fail(const char* reason)
{
    if (mpError == nullptr) {
        mpError = reason;
    }
}

void OZBinaryJson::InStream::Fail(const char* reason)
{
    if (mpError == nullptr) {
        mpError = reason;
    }
}

bool OZBinaryJson::InStream::Build(size_t bytes)
{
    if (mpError != nullptr) {
        return false;
    }
    if (bytes > mBuildLimit - mBuilt) {
        Fail("decoded size past the limit");
        return false;
    }
    mBuilt += bytes;
    return true;
}

bool OZBinaryJson::InStream::Take(size_t count)
{
    if (mpError != nullptr) {
        return false;
    }
    if (count > mSize - mPos) {
        Fail("unexpected end of data");
        return false;
    }
    return true;
}

bool OZBinaryJson::InStream::ReadU8(uint8_t& value)
{
    if (!Take(1)) {
        return false;
    }
    value = mpBytes[mPos++];
    return true;
}

bool OZBinaryJson::InStream::ReadU32(uint32_t& value)
{
    if (!Take(4)) {
        return false;
    }
    const unsigned char* p = mpBytes + mPos;
    value = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
            (static_cast<uint32_t>(p[3]) << 24);
    mPos += 4;
    return true;
}

bool OZBinaryJson::InStream::ReadI32(int32_t& value)
{
    uint32_t bits;
    if (!ReadU32(bits)) {
        return false;
    }
    value = static_cast<int32_t>(bits);
    return true;
}

bool OZBinaryJson::InStream::ReadF64(double& value)
{
    uint32_t low;
    uint32_t high;
    if (!ReadU32(low) || !ReadU32(high)) {
        return false;
    }
    const uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
    memcpy(&value, &bits, sizeof(value));
    return true;
}

bool OZBinaryJson::InStream::ReadBytes(const unsigned char*& bytes, size_t count)
{
    if (!Take(count)) {
        return false;
    }
    bytes = mpBytes + mPos;
    mPos += count;
    return true;
}

bool OZBinaryJson::InStream::Seek(size_t position)
{
    if (mpError != nullptr) {
        return false;
    }
    if (position > mSize) {
        Fail("offset outside the data");
        return false;
    }
    mPos = position;
    return true;
}

size_t OZBinaryJson::DecodeLimit(size_t fileSize)
{
    if (fileSize > kMaxDecodedBytes / kMaxDecodedRatio) {
        return kMaxDecodedBytes;
    }
    return fileSize * kMaxDecodedRatio;
}

uint32_t OZBinaryJson::TextId(const char* text, size_t length)
{
    return OZHashBytes(text, strnlen(text, length));
}

bool OZBinaryJson::Write(const Json::Value& value, StringTable& table, OutStream& out, int depth)
{
    out.Build(kValueCost);
    switch (value.type()) {
    case Json::nullValue:
        out.WriteU8(kNull);
        return true;
    case Json::intValue: {
        const Json::LargestInt number = value.asLargestInt();
        if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
            out.WriteU8(kInt);
            out.WriteI32(static_cast<int32_t>(number));
        } else if (number > 0 && number <= static_cast<Json::LargestInt>(std::numeric_limits<uint32_t>::max())) {
            out.WriteU8(kUInt);
            out.WriteU32(static_cast<uint32_t>(number));
        } else {
            out.WriteU8(kReal);
            out.WriteF64(static_cast<double>(number));
        }
        return true;
    }
    case Json::uintValue: {
        const Json::LargestUInt number = value.asLargestUInt();
        if (number <= std::numeric_limits<uint32_t>::max()) {
            out.WriteU8(kUInt);
            out.WriteU32(static_cast<uint32_t>(number));
        } else {
            out.WriteU8(kReal);
            out.WriteF64(static_cast<double>(number));
        }
        return true;
    }
    case Json::realValue:
        out.WriteU8(kReal);
        out.WriteF64(value.asDouble());
        return true;
    case Json::booleanValue:
        out.WriteU8(kBool);
        out.WriteU8(value.asBool() ? 1 : 0);
        return true;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        uint32_t id = 0;
        if (!FileText(table, begin, static_cast<size_t>(end - begin), id)) {
            out.Fail("two different texts share one id");
            return false;
        }
        out.Build(strnlen(begin, static_cast<size_t>(end - begin)) + 1);
        out.WriteU8(kString);
        out.WriteU32(id);
        return true;
    }
    case Json::arrayValue: {
        if (depth >= kMaxDepth) {
            out.Fail("nested too deeply");
            return false;
        }
        out.WriteU8(kArray);
        out.WriteU32(value.size());
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (!Write(value[i], table, out, depth + 1)) {
                return false;
            }
        }
        return true;
    }
    case Json::objectValue: {
        if (depth >= kMaxDepth) {
            out.Fail("nested too deeply");
            return false;
        }
        out.WriteU8(kObject);
        out.WriteU32(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            const char* end = nullptr;
            const char* name = it.memberName(&end);
            uint32_t id = 0;
            if (!FileText(table, name, static_cast<size_t>(end - name), id)) {
                out.Fail("two different texts share one id");
                return false;
            }
            out.Build(strnlen(name, static_cast<size_t>(end - name)) + 1);
            out.WriteU32(id);
            if (!Write(*it, table, out, depth + 1)) {
                return false;
            }
        }
        return true;
    }
    }
    return false;
}

bool OZBinaryJson::Read(Json::Value& value, const StringTable& table, InStream& in, int depth)
{
    uint8_t type = 0;
    if (!in.ReadU8(type) || !in.Build(kValueCost)) {
        return false;
    }
    switch (type) {
    case kObject:
    case kArray: {
        if (depth >= kMaxDepth) {
            in.Fail("nested too deeply");
            return false;
        }
        int32_t count = 0;
        if (!in.ReadI32(count)) {
            return false;
        }
        const size_t minBytes = type == kObject ? kMinMemberBytes : kMinElementBytes;
        if (count < 0 || static_cast<size_t>(count) > in.Remaining() / minBytes) {
            in.Fail("count larger than the data");
            return false;
        }
        if (count == 0) {
            return true;
        }
        if (type == kObject && !value.isObject()) {
            value = Json::Value(Json::objectValue);
        } else if (type == kArray && !value.isArray()) {
            value = Json::Value(Json::arrayValue);
        }
        for (int32_t i = 0; i < count; ++i) {
            const OZString* name = nullptr;
            if (type == kObject) {
                uint32_t id = 0;
                if (!in.ReadU32(id)) {
                    return false;
                }
                name = table.FindValue(id);
                if (name == nullptr) {
                    in.Fail("member name id missing from the string table");
                    return false;
                }
                // Each member holds its own copy of its name.
                if (!in.Build(name->size() + 1)) {
                    return false;
                }
            }
            // Read straight into the new slot; a repeated name starts again from null.
            Json::Value* slot = nullptr;
            if (name != nullptr) {
                slot = &value[*name];
                *slot = Json::Value();
            } else {
                slot = &value.append(Json::Value());
            }
            if (!Read(*slot, table, in, depth + 1)) {
                return false;
            }
        }
        return true;
    }
    case kInt: {
        int32_t number = 0;
        if (!in.ReadI32(number)) {
            return false;
        }
        value = Json::Value(static_cast<Json::Int>(number));
        return true;
    }
    case kUInt: {
        uint32_t number = 0;
        if (!in.ReadU32(number)) {
            return false;
        }
        value = Json::Value(static_cast<Json::UInt>(number));
        return true;
    }
    case kReal: {
        double number = 0;
        if (!in.ReadF64(number)) {
            return false;
        }
        value = Json::Value(number);
        return true;
    }
    case kBool: {
        uint8_t flag = 0;
        if (!in.ReadU8(flag)) {
            return false;
        }
        value = Json::Value(flag != 0);
        return true;
    }
    case kString: {
        uint32_t id = 0;
        if (!in.ReadU32(id)) {
            return false;
        }
        const OZString* text = table.FindValue(id);
        if (text == nullptr) {
            in.Fail("string id missing from the string table");
            return false;
        }
        // Every reference copies the text: counted before the copy is made.
        if (!in.Build(text->size() + 1)) {
            return false;
        }
        value = Json::Value(*text);
        return true;
    }
    case kNull:
        return true;
    default:
        in.Fail("unknown type byte");
        return false;
    }
}

namespace {

bool EncodeRoot(const Json::Value& root, std::string& bytes, std::string* error)
{
    auto fail = [error](const char* reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    };
    OZBinaryJson::StringTable table;
    OZBinaryJson::OutStream out;
    out.WriteU32(kHeaderWord);
    out.WriteU32(0);
    if (!OZBinaryJson::Write(root, table, out)) {
        return fail(out.Error() != nullptr ? out.Error() : "unwritable value");
    }
    const size_t tableOffset = out.Position();
    if (tableOffset > std::numeric_limits<uint32_t>::max()) {
        return fail("document too large");
    }
    out.WriteU32(static_cast<uint32_t>(table.Size()));
    for (const auto& entry : table) {
        out.WriteU32(entry.first);
        out.WriteU32(static_cast<uint32_t>(entry.second.size() + 1));
        out.WriteBytes(entry.second.data(), entry.second.size());
        out.WriteU8(0);
        out.Build(entry.second.size() + 1);
    }
    out.PatchU32(4, static_cast<uint32_t>(tableOffset));
    // The reader refuses a file that builds more than its limit: such a tree is
    // refused here, so that no save is made that would not load.
    if (out.Built() > OZBinaryJson::DecodeLimit(out.Position())) {
        return fail("the document would decode past the size limit");
    }
    bytes.swap(out.Bytes());
    return true;
}

bool DecodeFile(const unsigned char* bytes, size_t size, Json::Value& root, const char*& reason, size_t& built)
{
    auto fail = [&reason](const char* why) {
        reason = why;
        return false;
    };

    OZBinaryJson::InStream header(bytes, size);
    uint32_t word = 0;
    uint32_t tableOffset = 0;
    if (!header.ReadU32(word) || !header.ReadU32(tableOffset)) {
        return fail("shorter than its header");
    }
    if (word != kHeaderWord) {
        return fail("header word is not 1.0");
    }
    // The tree holds at least one type byte; the table at least its count.
    if (tableOffset < kHeaderBytes + 1 || tableOffset > size || size - tableOffset < 4) {
        return fail("string table offset outside the file");
    }

    // What the load builds is counted from the table on, against one limit.
    OZBinaryJson::InStream tree(bytes, tableOffset);
    tree.SetBuildLimit(OZBinaryJson::DecodeLimit(size));

    OZBinaryJson::InStream tableIn(bytes + tableOffset, size - tableOffset);
    OZBinaryJson::StringTable table;
    uint32_t count = 0;
    tableIn.ReadU32(count);
    if (count > tableIn.Remaining() / kMinEntryBytes) {
        return fail("string table count larger than the file");
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        uint32_t length = 0;
        const unsigned char* text = nullptr;
        if (!tableIn.ReadU32(id) || !tableIn.ReadU32(length)) {
            return fail("string table cut short");
        }
        if (length == 0 || length > tableIn.Remaining()) {
            return fail("string table entry length larger than the file");
        }
        tableIn.ReadBytes(text, length);
        if (text[length - 1] != 0) {
            return fail("string table entry without its zero byte");
        }
        const char* chars = reinterpret_cast<const char*>(text);
        const size_t textLength = strnlen(chars, length);
        if (!tree.Build(textLength + 1)) {
            built = tree.Built();
            return fail(tree.Error());
        }
        table.Set(id, OZString(chars, textLength));
    }
    if (tableIn.Remaining() != 0) {
        return fail("bytes after the string table");
    }

    tree.Seek(kHeaderBytes);
    Json::Value result;
    const bool read = OZBinaryJson::Read(result, table, tree);
    built = tree.Built();
    if (!read) {
        return fail(tree.Error() != nullptr ? tree.Error() : "unreadable value");
    }
    if (tree.Remaining() != 0) {
        return fail("value tree does not end at the string table");
    }
    root.swap(result);
    return true;
}

} // namespace

bool OZBinaryJson::Encode(const Json::Value& root, std::string& bytes, std::string* error)
{
    try {
        return EncodeRoot(root, bytes, error);
    } catch (const std::bad_alloc&) {
        if (error != nullptr) {
            *error = "out of memory";
        }
        return false;
    }
}

bool OZBinaryJson::Decode(const unsigned char* bytes, size_t size, Json::Value& root, std::string* error, size_t* built)
{
    const char* reason = nullptr;
    size_t counted = 0;
    bool decoded = false;
    try {
        decoded = DecodeFile(bytes, size, root, reason, counted);
    } catch (const std::bad_alloc&) {
        // The checks bound what a file builds, but memory may run short all the
        // same: the file is treated as damaged, never as the end of the process.
        reason = "out of memory while reading";
    }
    if (built != nullptr) {
        *built = counted;
    }
    if (!decoded && error != nullptr) {
        *error = reason != nullptr ? reason : "unreadable file";
    }
    return decoded;
}
