#include "Code/Data/OZBinaryJson.h"

#include "Code/Core/OZHashKey.h"

#include <json/value.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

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

namespace {

/// A text of the string table: bytes the index does not own (the file's, or a
/// StringTable's), up to the first zero byte.
struct Text {
    const char* mpData = nullptr;
    size_t mSize = 0;
};

/// The string table by id for one read, with a small cache in front of it: ids
/// are hashes already, so the low bits pick a cache slot, and the names of a
/// document's members, met again and again, are found there at once.
///
/// Nothing here makes an allocation of a kilobyte or more: glibc merges all its
/// freed small chunks before such a request, and every allocation after that
/// (the whole tree) then takes the allocator's slower way.
class TextIndex {
public:
    /// The writer files its texts in ascending id order: those go at the end at once.
    void Set(uint32_t id, const char* text, size_t size)
    {
        if (mTexts.empty() || id > mTexts.rbegin()->first) {
            mTexts.emplace_hint(mTexts.end(), id, Text{text, size});
        } else {
            mTexts[id] = Text{text, size};
        }
    }

    const Text* Find(uint32_t id)
    {
        Slot& slot = mCache[id & (kCacheSlots - 1)];
        if (slot.mpText != nullptr && slot.mId == id) {
            return slot.mpText;
        }
        auto it = mTexts.find(id);
        if (it == mTexts.end()) {
            return nullptr;
        }
        slot.mId = id;
        slot.mpText = &it->second;
        return slot.mpText;
    }

private:
    static constexpr size_t kCacheSlots = 256;
    struct Slot {
        uint32_t mId = 0;
        const Text* mpText = nullptr;
    };
    std::map<uint32_t, Text> mTexts;
    Slot mCache[kCacheSlots];
};

/// Reads values into their places in the tree, building it as a deep copy
/// builds one where it can. The first object of the tree read under a member
/// name that starts it is kept, stripped to its form (its objects and arrays,
/// every other value null), as a prototype filed under that first name. A later
/// object starting with the same name is made as one copy of the prototype, and
/// its values are read into the copy's places while the bytes follow the form:
/// the same names in the same order, arrays of the same length. Where they part
/// from it, what the bytes did not fill is taken out again (members) or made
/// afresh (a value of another kind, an array of another length) and reading goes
/// on value by value. So the result is always what the bytes say; the form only
/// saves the work of finding places for the values. Every check and every count
/// of what is built is the same either way.
class TreeReader {
public:
    TreeReader(TextIndex& texts, OZBinaryJson::InStream& in) : mTexts(texts), mIn(in) {}

    bool Read(Json::Value& value, int depth) { return ReadValue(value, false, depth); }

private:
    /// Prototypes per read and their size in values: bounded, as is the waste
    /// of copies whose members the bytes leave out (misfits): a prototype is
    /// dropped once more than a few plus half of its uses were misfits. So a
    /// file of ever different objects costs little more than reading value by value.
    static constexpr size_t kMaxPrototypes = 256;
    static constexpr size_t kMaxPrototypeValues = 256;
    static constexpr int kFreeMisfits = 4;
    /// Fresh arrays of up to this many elements are made as one copy of that
    /// many nulls.
    static constexpr int32_t kMaxNullArray = 64;

    struct Prototype {
        uint32_t mFirstId = 0;
        Json::Value mForm;
        int mUses = 0;
        int mMisfits = 0;
    };

    /// `shaped`: the value holds part of a prototype's copy, which the bytes are
    /// to fill; otherwise it is the target of the value as it is.
    bool ReadValue(Json::Value& value, bool shaped, int depth);
    bool ReadObject(Json::Value& value, int32_t count, bool shaped, int depth);
    bool ReadArray(Json::Value& value, int32_t count, bool shaped, int depth);
    /// The name of a member id, counted as built (each member holds its own copy).
    const Text* MemberName(uint32_t id);
    Prototype* FindPrototype(uint32_t firstId);
    /// Keeps the form of an object just read, when it is small enough and the
    /// first of its first name.
    void Learn(uint32_t firstId, const Json::Value& object);

    TextIndex& mTexts;
    OZBinaryJson::InStream& mIn;
    /// Each prototype on its own small allocation; see TextIndex.
    std::unique_ptr<Prototype> mPrototypes[kMaxPrototypes];
    size_t mPrototypeCount = 0;
    /// Arrays of nulls by length; null until first needed.
    Json::Value mNullArrays[kMaxNullArray + 1];
};

const Text* TreeReader::MemberName(uint32_t id)
{
    const Text* name = mTexts.Find(id);
    if (name == nullptr) {
        mIn.Fail("member name id missing from the string table");
        return nullptr;
    }
    return mIn.Build(name->mSize + 1) ? name : nullptr;
}

TreeReader::Prototype* TreeReader::FindPrototype(uint32_t firstId)
{
    for (size_t i = 0; i < mPrototypeCount; ++i) {
        if (mPrototypes[i]->mFirstId == firstId) {
            Prototype& prototype = *mPrototypes[i];
            return prototype.mMisfits <= kFreeMisfits + prototype.mUses / 2 ? &prototype : nullptr;
        }
    }
    return nullptr;
}

namespace {

/// Makes `slot` the number in its own place, with no value made beside it: the
/// old value (null, or what the target held) goes first. The constructors of
/// numbers and flags allocate nothing and cannot throw, so the slot always holds
/// a value.
template <typename T> void MakeInPlace(Json::Value& slot, T number) noexcept
{
    slot.~Value();
    new (&slot) Json::Value(number);
}

/// Whether a value holds at most `budget` values, itself included (counted down).
bool Within(const Json::Value& value, size_t& budget)
{
    if (budget == 0) {
        return false;
    }
    --budget;
    if (value.isObject() || value.isArray()) {
        for (const Json::Value& child : value) {
            if (!Within(child, budget)) {
                return false;
            }
        }
    }
    return true;
}

/// Member names kept for the whole process, so that the objects made from a
/// prototype share their names instead of copying one each (jsoncpp keeps such
/// a name by its address). Bounded: past the bounds names are copied as usual.
/// Any thread.
const char* LastingName(const char* data, size_t size)
{
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMaxBytes = 64 * 1024;
    // Never destroyed: trees destroyed as the process ends may still use the names.
    static std::mutex* sLock = new std::mutex();
    static std::unordered_set<std::string>* sNames = new std::unordered_set<std::string>();
    static size_t sBytes = 0;
    if (size > kMaxNameBytes) {
        return nullptr;
    }
    std::string name(data, size);
    std::lock_guard<std::mutex> guard(*sLock);
    auto it = sNames->find(name);
    if (it == sNames->end()) {
        if (sBytes + size + 1 > kMaxBytes) {
            return nullptr;
        }
        sBytes += size + 1;
        it = sNames->insert(std::move(name)).first;
    }
    // Elements of an unordered set keep their place when it grows.
    return it->c_str();
}

/// The form of a value: its objects (their names lasting where they can) and
/// arrays, every other value null.
Json::Value FormOf(const Json::Value& value)
{
    if (value.isObject()) {
        Json::Value form(Json::objectValue);
        for (auto it = value.begin(); it != value.end(); ++it) {
            const char* end = nullptr;
            const char* key = it.memberName(&end);
            const size_t size = static_cast<size_t>(end - key);
            const char* lasting = memchr(key, 0, size) == nullptr ? LastingName(key, size) : nullptr;
            Json::Value& member = lasting != nullptr ? form[Json::StaticString(lasting)] : *form.demand(key, end);
            member = FormOf(*it);
        }
        return form;
    }
    if (value.isArray()) {
        Json::Value form(Json::arrayValue);
        for (const Json::Value& element : value) {
            form.append(FormOf(element));
        }
        return form;
    }
    return Json::Value();
}

/// Whether a member of the copy is the one of this name.
bool IsNamed(const Json::Value::iterator& it, const Text& name)
{
    const char* end = nullptr;
    const char* key = it.memberName(&end);
    return key != nullptr && static_cast<size_t>(end - key) == name.mSize && memcmp(key, name.mpData, name.mSize) == 0;
}

/// Takes out the members of an object from `it` on.
void RemoveFrom(Json::Value& object, Json::Value::iterator it)
{
    std::vector<std::string> names;
    for (; it != object.end(); ++it) {
        const char* end = nullptr;
        const char* key = it.memberName(&end);
        names.emplace_back(key, static_cast<size_t>(end - key));
    }
    for (const std::string& name : names) {
        object.removeMember(name.data(), name.data() + name.size(), nullptr);
    }
}

} // namespace

void TreeReader::Learn(uint32_t firstId, const Json::Value& object)
{
    size_t budget = kMaxPrototypeValues;
    if (mPrototypeCount >= kMaxPrototypes || object.size() < 2 || !Within(object, budget)) {
        return;
    }
    for (size_t i = 0; i < mPrototypeCount; ++i) {
        if (mPrototypes[i]->mFirstId == firstId) {
            return;
        }
    }
    std::unique_ptr<Prototype> prototype(new Prototype());
    prototype->mFirstId = firstId;
    prototype->mForm = FormOf(object);
    mPrototypes[mPrototypeCount++] = std::move(prototype);
}

bool TreeReader::ReadObject(Json::Value& value, int32_t count, bool shaped, int depth)
{
    uint32_t id = 0;
    if (!mIn.ReadU32(id)) {
        return false;
    }
    const uint32_t firstId = id;
    Prototype* prototype = nullptr;
    if (shaped && !value.isObject()) {
        // The form had another kind of value here.
        value = Json::Value();
        shaped = false;
    }
    // Only a fresh value is made from a prototype: reading into an object that
    // has members already adds to them.
    const bool fresh = !shaped && value.isNull();
    if (fresh && (prototype = FindPrototype(firstId)) != nullptr) {
        Json::Value made(prototype->mForm);
        value.swapPayload(made);
        shaped = true;
        ++prototype->mUses;
    } else if (!shaped && !value.isObject()) {
        value = Json::Value(Json::objectValue);
    }
    // Reading into the members changes no member: the end stays where it is.
    Json::Value::iterator place = value.begin();
    const Json::Value::iterator end = value.end();
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && !mIn.ReadU32(id)) {
            return false;
        }
        const Text* name = MemberName(id);
        if (name == nullptr) {
            return false;
        }
        if (shaped) {
            if (place != end && IsNamed(place, *name)) {
                if (!ReadValue(*place, true, depth + 1)) {
                    return false;
                }
                ++place;
                continue;
            }
            // The names part from the form: its members not read go (a misfit
            // when there are any).
            if (place != end && prototype != nullptr) {
                ++prototype->mMisfits;
            }
            RemoveFrom(value, place);
            shaped = false;
            prototype = nullptr;
        }
        // Read straight into the member's place; a repeated name starts again from null.
        Json::Value* member = value.demand(name->mpData, name->mpData + name->mSize);
        *member = Json::Value();
        if (!ReadValue(*member, false, depth + 1)) {
            return false;
        }
    }
    if (shaped) {
        if (place != end && prototype != nullptr) {
            ++prototype->mMisfits;
        }
        RemoveFrom(value, place);
    } else if (fresh && prototype == nullptr) {
        Learn(firstId, value);
    }
    return true;
}

bool TreeReader::ReadArray(Json::Value& value, int32_t count, bool shaped, int depth)
{
    if (shaped && (!value.isArray() || value.size() != static_cast<Json::ArrayIndex>(count))) {
        // The form had another kind of value, or another length, here.
        value = Json::Value();
        shaped = false;
    }
    if (!shaped && value.isNull() && count >= 2 && count <= kMaxNullArray) {
        Json::Value& nulls = mNullArrays[count];
        if (nulls.isNull()) {
            nulls.resize(static_cast<Json::ArrayIndex>(count));
        }
        Json::Value made(nulls);
        value.swapPayload(made);
        shaped = true;
    }
    if (shaped) {
        for (Json::Value& element : value) {
            if (!ReadValue(element, true, depth + 1)) {
                return false;
            }
        }
        return true;
    }
    if (!value.isArray()) {
        value = Json::Value(Json::arrayValue);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadValue(value.append(Json::Value()), false, depth + 1)) {
            return false;
        }
    }
    return true;
}

bool TreeReader::ReadValue(Json::Value& value, bool shaped, int depth)
{
    uint8_t type = 0;
    if (!mIn.ReadU8(type) || !mIn.Build(OZBinaryJson::kValueCost)) {
        return false;
    }
    switch (type) {
    case kObject:
    case kArray: {
        if (depth >= OZBinaryJson::kMaxDepth) {
            mIn.Fail("nested too deeply");
            return false;
        }
        int32_t count = 0;
        if (!mIn.ReadI32(count)) {
            return false;
        }
        const size_t minBytes = type == kObject ? kMinMemberBytes : kMinElementBytes;
        if (count < 0 || static_cast<size_t>(count) > mIn.Remaining() / minBytes) {
            mIn.Fail("count larger than the data");
            return false;
        }
        if (count == 0) {
            // An empty container leaves its target as it was: a fresh one null.
            if (shaped) {
                value = Json::Value();
            }
            return true;
        }
        return type == kObject ? ReadObject(value, count, shaped, depth) : ReadArray(value, count, shaped, depth);
    }
    case kInt: {
        int32_t number = 0;
        if (!mIn.ReadI32(number)) {
            return false;
        }
        MakeInPlace(value, static_cast<Json::Int>(number));
        return true;
    }
    case kUInt: {
        uint32_t number = 0;
        if (!mIn.ReadU32(number)) {
            return false;
        }
        MakeInPlace(value, static_cast<Json::UInt>(number));
        return true;
    }
    case kReal: {
        double number = 0;
        if (!mIn.ReadF64(number)) {
            return false;
        }
        MakeInPlace(value, number);
        return true;
    }
    case kBool: {
        uint8_t flag = 0;
        if (!mIn.ReadU8(flag)) {
            return false;
        }
        MakeInPlace(value, flag != 0);
        return true;
    }
    case kString: {
        uint32_t id = 0;
        if (!mIn.ReadU32(id)) {
            return false;
        }
        const Text* text = mTexts.Find(id);
        if (text == nullptr) {
            mIn.Fail("string id missing from the string table");
            return false;
        }
        // Every reference copies the text: counted before the copy is made.
        if (!mIn.Build(text->mSize + 1)) {
            return false;
        }
        Json::Value made(text->mpData, text->mpData + text->mSize);
        value.swapPayload(made);
        return true;
    }
    case kNull:
        // Null leaves its target as it was: a fresh one null.
        if (shaped) {
            value = Json::Value();
        }
        return true;
    default:
        mIn.Fail("unknown type byte");
        return false;
    }
}

} // namespace

bool OZBinaryJson::Read(Json::Value& value, const StringTable& table, InStream& in, int depth)
{
    TextIndex texts;
    for (const auto& entry : table) {
        texts.Set(entry.first, entry.second.data(), strnlen(entry.second.data(), entry.second.size()));
    }
    return TreeReader(texts, in).Read(value, depth);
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
    uint32_t count = 0;
    tableIn.ReadU32(count);
    if (count > tableIn.Remaining() / kMinEntryBytes) {
        return fail("string table count larger than the file");
    }
    // The texts are read where they lie in the file, which outlives the read.
    TextIndex texts;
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
        // Counted as the table's own copy of the text, as the writer counts it.
        if (!tree.Build(textLength + 1)) {
            built = tree.Built();
            return fail(tree.Error());
        }
        texts.Set(id, chars, textLength);
    }
    if (tableIn.Remaining() != 0) {
        return fail("bytes after the string table");
    }

    tree.Seek(kHeaderBytes);
    Json::Value result;
    const bool read = TreeReader(texts, tree).Read(result, 0);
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
