#pragma once

// The services that info tests run against: a file manager searching the test
// bundle (and optionally a second folder), a schema registry of their own, the
// enumeration "TestKind" (Small 1, Giant 4), a message manager, and the
// value-type factory with OZColor registered. Everything is restored afterwards.

#include "Code/Core/OZColor.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZContentMgr.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace oztest {

inline std::string InfoFixture(const std::string& relative)
{
    return std::string(OZ_TEST_FIXTURES) + "info/" + relative;
}

class InfoTestEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOldFileMgr = gpFileMgr;
        mOldRegistry = gpInfoSchemaRegistry;
        mOldEnums = gpEnumRegistry;
        mOldMessages = gpMessageMgr;
        mOldFactory = gpValueTypeFactory;
        mOldContent = gpContentMgr;

        gpFileMgr = &mFileMgr;
        mRegistry.reset(new OZInfoSchemaRegistry);
        gpInfoSchemaRegistry = mRegistry.get();
        gpEnumRegistry = &mEnums;
        gpMessageMgr = &mMessages;
        gpContentMgr = nullptr;
        mFactory.reset(new OZTypedFactory<void>(OZHashKey::Null));
        mFactory->RegisterClass<OZColor>();
        gpValueTypeFactory = mFactory.get();

        mEnums.AddValue("TestKind", "Small", 1);
        mEnums.AddValue("TestKind", "Giant", 4);
        mFileMgr.AddSearchPath(InfoFixture("Bundle/"));
    }

    void TearDown() override
    {
        // Schemas hold object values, which need the factory to be freed.
        mRegistry.reset();
        gpInfoSchemaRegistry = mOldRegistry;
        gpFileMgr = mOldFileMgr;
        gpEnumRegistry = mOldEnums;
        gpMessageMgr = mOldMessages;
        gpContentMgr = mOldContent;
        gpValueTypeFactory = mOldFactory;
        mFactory.reset();
    }

    void AddSecondFolder() { mFileMgr.AddSearchPath(InfoFixture("Second/")); }

    OZFileMgr mFileMgr;
    std::unique_ptr<OZInfoSchemaRegistry> mRegistry;
    OZEnumRegistry mEnums;
    OZMessageMgr mMessages;
    std::unique_ptr<OZTypedFactory<void>> mFactory;

private:
    OZFileMgr* mOldFileMgr = nullptr;
    OZInfoSchemaRegistry* mOldRegistry = nullptr;
    OZEnumRegistry* mOldEnums = nullptr;
    OZMessageMgr* mOldMessages = nullptr;
    OZTypedFactory<void>* mOldFactory = nullptr;
    OZContentMgr* mOldContent = nullptr;
};

} // namespace oztest

#include "Code/Data/OZInfo.h"
#include "Code/Data/OZTypedInfoMgr.h"

#include <json/json.h>

namespace oztest {

/// An info class that resolves "InstanceOf" in the current PrototypeInfoMgr.
class PrototypeInfo : public OZInfo {
public:
    static OZBaseInfoMgr*& Mgr()
    {
        static OZBaseInfoMgr* manager = nullptr;
        return manager;
    }
    OZBaseInfoMgr* GetInfoMgr() const override { return Mgr(); }
};

/// A manager of prototype infos that types "InstanceOf" entries by their
/// prototype's class while reading, as the actor manager does.
class PrototypeInfoMgr : public OZTypedInfoMgr<PrototypeInfo> {
public:
    explicit PrototypeInfoMgr(const OZHashKey& classKey = OZHashKey::Null) : OZTypedInfoMgr<PrototypeInfo>(classKey)
    {
        PrototypeInfo::Mgr() = this;
    }
    ~PrototypeInfoMgr() override
    {
        if (PrototypeInfo::Mgr() == this) {
            PrototypeInfo::Mgr() = nullptr;
        }
    }
    OZBaseInfoMgr* GetPrototypeMgr() const override { return const_cast<PrototypeInfoMgr*>(this); }
};

using PlainInfoMgr = OZTypedInfoMgr<OZInfo>;

} // namespace oztest
