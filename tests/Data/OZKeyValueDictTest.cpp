/*
 * Checks that a key-value dictionary stores typed values and reports each SetValue call to its
 * delegate, if it has one. A recorder keeps the reported keys and looks the value up during the
 * call. The global value-type factory has to be in place while the dictionary is in use.
 */
#include "Code/Core/OZColor.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterValueTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder : OZKeyValueDict::Delegate {
    void OnKeyValueChanged(const OZHashKey& key) override
    {
        keys.push_back(key);
        // The new value is in place when the delegate is told.
        seen = dict->GetValue(key);
    }
    std::vector<OZHashKey> keys;
    // Has to be set before the first notification, since the callback reads through it unchecked.
    OZKeyValueDict* dict = nullptr;
    OZValue* seen = nullptr;
};

} // namespace

TEST(OZKeyValueDict, SetTellsTheDelegateEveryTime)
{
    OZTypedFactory<void> factory(OZHashKey::Null);
    OZRegisterValueTypes(factory);
    gpValueTypeFactory = &factory;
    {
        // The inner scope destroys the dictionary while the factory is still registered; its
        // object values need the factory to be freed.
        OZKeyValueDict dict;
        Recorder recorder;
        recorder.dict = &dict;
        dict.mpDelegate = &recorder;

        EXPECT_EQ(dict.GetValue("Text"), nullptr);
        dict.SetValue("Text", OZString("a"));
        // Writing an equal value is reported again, hence two keys.
        dict.SetValue("Text", OZString("a"));
        EXPECT_EQ(recorder.keys.size(), 2u);
        EXPECT_EQ(recorder.seen, dict.GetValue("Text"));
        dict.SetValue("Name", "b");
        dict.SetValue("Count", 3);
        dict.SetValue("Color", OZColor(255, 0, 0, 255));
        EXPECT_EQ(recorder.keys.size(), 5u);
        EXPECT_EQ(*dict.GetValue("Name")->GetString(), "b");
        EXPECT_EQ(dict.GetValue("Count")->AsInt(), 3);
        EXPECT_EQ(dict.GetValue("Color")->GetClassKey(), OZHashKey("OZColor"));
        EXPECT_EQ(*static_cast<OZColor*>(dict.GetValue("Color")->GetObject()), OZColor(255, 0, 0, 255));

        // Walked in ascending unsigned hash order of the keys.
        uint32_t last = 0;
        for (const auto& entry : dict) {
            // Strictly greater also rules out the same hash appearing twice.
            EXPECT_GT(entry.first.GetHash(), last);
            last = entry.first.GetHash();
        }
        dict.mpDelegate = nullptr;
        // With no delegate the value is still set, and the recorder's count stays at 2 + 3 = 5.
        dict.SetValue("Count", 4);
        EXPECT_EQ(recorder.keys.size(), 5u);
    }
    gpValueTypeFactory = nullptr;
}
