// Feeds arbitrary bytes to the physics-info manager as a "Physics" info file,
// twice (the second time reloads in place), then builds bodies from every
// record in a physics world and steps it: polygon fixtures at several sizes
// (mirrored ones too), and chains, loops, circles, boxes and edges through the
// records' points. An entry may carry "Size": [w, h], "Shape": n, "Density": d
// and "Type": n of its own to steer the fixture made from it. Box2D aborts on
// shapes it cannot take, so any abort here is a finding.

#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZPhysics.h"
#include "Code/Scene/OZPhysicsInfoMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"

#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Environment {
    OZTypedFactory<void> mFactory{OZHashKey::Null};
    OZFrameClock mClock{[] { return 0.0; }};

    Environment()
    {
        OZRegisterValueTypes(mFactory);
        gpValueTypeFactory = &mFactory;
        // Four steps a frame.
        mClock.SetFixedDelta(0.1);
        gpFrameClock = &mClock;
        // Thousands of refused shapes would each log a line.
        OZSetLogSink([](OZLogLevel, const std::string&) {});
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

float Number(const Json::Value& value, float fallback)
{
    return value.isNumeric() ? static_cast<float>(value.asDouble()) : fallback;
}

int Integer(const Json::Value& value, int fallback)
{
    return value.isInt() ? value.asInt() : fallback;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Env();
    // Every input names new bodies: the log-once keys would only grow.
    OZResetLogOnce();
    Json::Value root;
    Json::Reader reader;
    try {
        if (!reader.parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, root,
                          false)) {
            return 0;
        }
    } catch (const std::exception&) {
        return 0;
    }
    if (!root.isObject()) {
        return 0;
    }

    OZPhysicsInfoMgr manager;
    manager.ParseJson(root);
    manager.ParseJson(root);

    std::vector<std::unique_ptr<OZPhysicsObject>> objects;
    auto world = std::make_unique<OZPhysicsWorld>();
    OZPhysicsObjectDef groundDef;
    groundDef.mBodyType = OZPhysicsObjectDef::Static;
    OZFixtureDef groundBox;
    groundBox.mShape = OZFixtureDef::Box;
    groundBox.mSize = OZVector2(50, 1);
    groundDef.mFixtureDefs.Append(groundBox);
    world->SetGroundObject(new OZPhysicsObject(groundDef));

    const OZVector2 sizes[] = {OZVector2(1, 1), OZVector2(-2, 3), OZVector2(0.01f, 0.01f), OZVector2(40, -0.5f)};
    float x = -20.0f;
    for (OZPhysicsInfo* info : manager.GetSortedInfos()) {
        const OZPhysics* physics = info->GetPhysics();
        if (physics == nullptr || objects.size() > 64) {
            continue;
        }
        const Json::Value& entry =
            root.isMember(info->GetName()) ? root[info->GetName()] : Json::Value::nullSingleton();
        const Json::Value& ownSize = entry.isObject() ? entry["Size"] : Json::Value::nullSingleton();
        const OZVector2 own(Number(ownSize.isArray() && ownSize.size() > 0 ? ownSize[0] : Json::Value(), 1.5f),
                            Number(ownSize.isArray() && ownSize.size() > 1 ? ownSize[1] : Json::Value(), 0.5f));
        const int ownShape = entry.isObject() ? Integer(entry["Shape"], OZFixtureDef::Polygon) : OZFixtureDef::Polygon;
        const float density = entry.isObject() ? Number(entry["Density"], 1.0f) : 1.0f;
        const int type = entry.isObject() ? Integer(entry["Type"], OZPhysicsObjectDef::Dynamic) : 0;

        OZPhysicsObjectDef def;
        def.mName = info->GetName();
        def.mBodyType = type;
        for (const OZVector2& scale : sizes) {
            OZFixtureDef fixture;
            fixture.mShape = OZFixtureDef::Polygon;
            fixture.mpPolygons = physics;
            fixture.mSize = scale;
            fixture.mDensity = density;
            def.mFixtureDefs.Append(fixture);
        }
        OZFixtureDef steered;
        steered.mShape = ownShape;
        steered.mpPolygons = physics;
        steered.mSize = own;
        steered.mOffset = OZVector2(own.y, own.x);
        steered.mDensity = density;
        if (!physics->mPolygons.IsEmpty()) {
            auto points = std::make_shared<OZPolygon>(physics->mPolygons[0]);
            points->Scale(own);
            steered.mVertices = points;
        }
        def.mFixtureDefs.Append(steered);
        for (int32_t shape : {OZFixtureDef::Chain, OZFixtureDef::ChainLoop}) {
            OZFixtureDef chain = steered;
            chain.mShape = shape;
            def.mFixtureDefs.Append(chain);
        }

        objects.push_back(std::make_unique<OZPhysicsObject>(def));
        world->AddObject(objects.back().get(), OZVector2(x, 5), OZAngle(own.x));
        x += 2.0f;
    }

    for (int frame = 0; frame < 3; ++frame) {
        world->Step();
        OZVector2 point;
        int16_t group = 0;
        world->RayCast(OZVector2(-30, 3), OZVector2(30, 6), &point, &group, nullptr);
    }
    // Half the objects leave, the world goes with the rest still in it.
    for (size_t i = 0; i < objects.size(); i += 2) {
        world->RemoveObject(objects[i].get());
    }
    world->Step();
    world.reset();
    return 0;
}
