// Level frames: every shipped level (each solution file of the level runs)
// played by its solution in the real game, headless at 1136 x 640 and quality
// tier 2, every frame drawn; each frame in play timed from the start of one
// frame to the start of the next (events, update, draw and the swap), with its
// actors, physics bodies and draw calls, and the CPU time of the process over
// the frame (every thread: the GL's rasterizer threads do most of the work; a
// loaded machine changes it less than it changes times). In turns with the levels, a frame
// that draws one full-screen textured quad and swaps on the same size of
// drawable, so that the figures of one run compare. The busiest level (the
// highest mean against the quad frames beside it) is then played again in
// turns with the quad frame, and its figures are printed with the load of the
// machine. Fails when a run fails, or when the busiest level's mean is over
// 3x the quad frame's or its 95th percentile over 1.5x its mean.
// Each turn starts the game on saves and caches of its own, so the GL's shader
// cache starts empty and llvmpipe compiles each shader variant at its first
// draw, in play (30-50 ms frames). With OZ_BENCH_KEEP_SHADER_CACHE=1 every turn
// shares one shader cache (MESA_SHADER_CACHE_DIR), as a player's machine keeps
// it between runs: the first turn fills it. With OZ_BENCH_NO_TARGET_FINISH=1 the
// renderer does not finish the GL before a draw samples a target drawn in the
// frame (on by default on llvmpipe): the frames then come in light and heavy
// pairs, at a lower mean.
// Beside the mean, the frames in play over 20 ms are counted and the mean of
// the others is given against the quad frame: on llvmpipe such a frame is one
// that compiled a shader variant (a state first met in play), so the two
// figures part the cost of the compiles from that of the frames themselves.
// The limits hold for the mean of every frame.
//
//   bench_LevelFrameBench [play frames timed per level, 0: the whole run (default)]
//                         [turns of the busiest level, default 3]
//                         [the levels whose names hold this text, default all]

#include "Code/Core/OZLog.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZRendererOpenGL.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "bench/OZBenchSupport.h"
#include "tests/Levels/OZLevelDriver.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
/// Quad frames of a turn, after the frames that settle it.
constexpr int kQuadFrames = 240;
constexpr int kQuadSettleFrames = 30;
/// The limits of the busiest level.
constexpr double kMostMeanOverQuad = 3.0;
constexpr double kMostP95OverMean = 1.5;

using ozbench::Summarise;
using Figures = ozbench::TimeFigures;

/// Whether the game's renderer keeps finishing the GL before a draw samples a
/// target drawn since the last finish (off with OZ_BENCH_NO_TARGET_FINISH=1).
bool gFinishesBeforeTargets = true;

/// The CPU time of the process so far, every thread (the GL's rasterizer
/// threads with the rest), in seconds: a figure of the work a frame takes that
/// the load of the machine changes less than its time.
double ProcessCPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

/// The frame times of a turn of the quad frame, and its CPU time a frame.
struct QuadFigures {
    std::vector<double> mTimes;
    double mCPU = 0.0;
};

double Mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double value : values) {
        sum += value;
    }
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

/// One turn of the one-quad frame: a window and GL context of the game's size,
/// one frame a fence as the headless host, each frame a clear, one blended
/// full-screen textured quad and the swap. Its frame times in seconds; none
/// when there is no GL context.
QuadFigures QuadTurn()
{
    std::unique_ptr<OZGLContext> context = OZGLContext::Create(kWidth, kHeight);
    if (context == nullptr) {
        return {};
    }
    context->SetFramesPerFence(1);
    const char* vertex = "attribute vec2 aPos;\n"
                         "varying vec2 vUV;\n"
                         "void main() { vUV = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
    const char* fragment = "precision mediump float;\n"
                           "varying vec2 vUV;\n"
                           "uniform sampler2D uTex;\n"
                           "void main() { gl_FragColor = texture2D(uTex, vUV); }\n";
    GLuint program = glCreateProgram();
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "aPos");
    glLinkProgram(program);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(256) * 256 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>((i * 37u) ^ (i >> 9));
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const float quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWidth, kHeight);
    QuadFigures figures;
    std::vector<double>& times = figures.mTimes;
    Clock::time_point last = Clock::now();
    double cpuStart = 0.0;
    for (int frame = 0; frame < kQuadSettleFrames + kQuadFrames; ++frame) {
        if (frame == kQuadSettleFrames) {
            cpuStart = ProcessCPUSeconds();
        }
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        context->SwapBuffers();
        const Clock::time_point now = Clock::now();
        if (frame >= kQuadSettleFrames) {
            times.push_back(std::chrono::duration<double>(now - last).count());
        }
        last = now;
    }
    figures.mCPU = (ProcessCPUSeconds() - cpuStart) / kQuadFrames;
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return figures;
}

size_t CountActors(const OZActor* actor)
{
    if (actor == nullptr) {
        return 0;
    }
    size_t count = 1;
    for (const OZActor* child : actor->GetChildren()) {
        count += CountActors(child);
    }
    return count;
}

unsigned DrawCalls()
{
    return OZGLCallCounter::Get(OZGLCall::DrawArrays) + OZGLCallCounter::Get(OZGLCall::DrawElements);
}

/// The calls that make a software GL wait for the draws before them: a change
/// of framebuffer, and pixels or vertices handed over.
unsigned FramebufferBinds()
{
    return OZGLCallCounter::Get(OZGLCall::BindFramebuffer);
}

unsigned Uploads()
{
    return OZGLCallCounter::Get(OZGLCall::TexImage2D) + OZGLCallCounter::Get(OZGLCall::TexSubImage2D) +
           OZGLCallCounter::Get(OZGLCall::BufferData) + OZGLCallCounter::Get(OZGLCall::BufferSubData);
}

unsigned Clears()
{
    return OZGLCallCounter::Get(OZGLCall::Clear);
}

/// Of the uploads, the pixels handed over (a texture in use makes the GL wait).
unsigned TextureUploads()
{
    return OZGLCallCounter::Get(OZGLCall::TexImage2D) + OZGLCallCounter::Get(OZGLCall::TexSubImage2D);
}

/// One level played once: the frames in play and what each had.
struct LevelTurn {
    bool mPlayed = false;
    std::string mFailure;
    std::vector<double> mTimes;
    /// Of each frame's time: from its start to the end of its draw (events,
    /// update and the draw handed to GL), the rest being its swap.
    std::vector<double> mDrawnTimes;
    std::vector<double> mActors;
    std::vector<double> mBodies;
    std::vector<double> mDrawCalls;
    std::vector<double> mFramebufferBinds;
    std::vector<double> mUploads;
    std::vector<double> mTextureUploads;
    std::vector<double> mClears;
    /// The CPU time of each frame in play, every thread.
    std::vector<double> mCPU;
};

LevelTurn PlayTurn(const ozlevels::Solution& solution, const std::string& work, long maxFrames)
{
    LevelTurn turn;
    std::error_code error;
    std::filesystem::remove_all(work, error);
    std::filesystem::create_directories(work, error);
    ozlevels::RunOptions options;
    options.mDataFolder = OZ_BENCH_DATA;
    options.mWorkFolder = work;
    options.mFailurePath = work + "/failure.png";
    options.mDrawEveryFrame = true;
    if (solution.mMedals > 0) {
        const std::string saved = ozlevels::SaveMedalProfile(options, solution.mMedals);
        if (!saved.empty()) {
            turn.mFailure = saved;
            return turn;
        }
    }
    Clock::time_point last;
    Clock::time_point drawn;
    unsigned lastCalls = 0;
    unsigned lastBinds = 0;
    unsigned lastUploads = 0;
    unsigned lastTextureUploads = 0;
    unsigned lastClears = 0;
    double lastCPU = 0.0;
    bool lastInPlay = false;
    bool quit = false;
    options.mOnFrame = [&](bool inPlay) {
        const Clock::time_point now = Clock::now();
        if (!gFinishesBeforeTargets) {
            if (auto* renderer = dynamic_cast<OZRendererOpenGL*>(gpRenderer)) {
                renderer->SetFinishesBeforeDrawnTargets(false);
            }
        }
        const unsigned calls = DrawCalls();
        const unsigned binds = FramebufferBinds();
        const unsigned uploads = Uploads();
        const unsigned textureUploads = TextureUploads();
        const unsigned clears = Clears();
        const double cpu = ProcessCPUSeconds();
        if (inPlay && lastInPlay && !quit) {
            // The frame that has just ended was a frame in play.
            turn.mTimes.push_back(std::chrono::duration<double>(now - last).count());
            turn.mDrawnTimes.push_back(std::chrono::duration<double>(drawn - last).count());
            turn.mDrawCalls.push_back(static_cast<double>(calls - lastCalls));
            turn.mFramebufferBinds.push_back(static_cast<double>(binds - lastBinds));
            turn.mUploads.push_back(static_cast<double>(uploads - lastUploads));
            turn.mTextureUploads.push_back(static_cast<double>(textureUploads - lastTextureUploads));
            turn.mClears.push_back(static_cast<double>(clears - lastClears));
            turn.mCPU.push_back(cpu - lastCPU);
            OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
            turn.mActors.push_back(static_cast<double>(scene != nullptr ? CountActors(scene->GetRootActor()) : 0));
            b2World* world = scene != nullptr && scene->GetPhysicsWorld() != nullptr
                                 ? scene->GetPhysicsWorld()->GetB2World()
                                 : nullptr;
            turn.mBodies.push_back(static_cast<double>(world != nullptr ? world->GetBodyCount() : 0));
            if (maxFrames > 0 && static_cast<long>(turn.mTimes.size()) >= maxFrames) {
                quit = true;
                SDL_Event event;
                SDL_zero(event);
                event.type = SDL_QUIT;
                SDL_PushEvent(&event);
            }
        }
        last = now;
        lastCalls = calls;
        lastBinds = binds;
        lastUploads = uploads;
        lastTextureUploads = textureUploads;
        lastClears = clears;
        lastCPU = cpu;
        lastInPlay = inPlay;
    };
    options.mOnFrameDrawn = [&drawn] { drawn = Clock::now(); };
    const ozlevels::RunResult result = ozlevels::PlayLevel(solution, options);
    // A run ended on purpose after its timed frames is not a failure.
    if (!result.mFailure.empty() && !quit) {
        turn.mFailure = result.mFailure;
        return turn;
    }
    turn.mPlayed = !turn.mTimes.empty();
    if (!turn.mPlayed) {
        turn.mFailure = "no frame in play";
    }
    return turn;
}

struct LevelFigures {
    std::string mName;
    Figures mFrame;
    Figures mDrawn;
    size_t mFrames = 0;
    double mQuad = 0.0;
    double mQuadP95 = 0.0;
    double mActors = 0.0;
    double mBodies = 0.0;
    double mDrawCalls = 0.0;
    double mFramebufferBinds = 0.0;
    double mUploads = 0.0;
    double mTextureUploads = 0.0;
    double mClears = 0.0;
    double mCPU = 0.0;
    double mQuadCPU = 0.0;
    double mLoad = 0.0;
    /// The frames over kStallSeconds, and the mean of the others.
    size_t mStalls = 0;
    double mSteadyMean = 0.0;
    double Ratio() const { return mQuad > 0.0 ? mFrame.mMean / mQuad : 0.0; }
};

/// A frame this long has waited on something other than its own drawing: on
/// llvmpipe, a shader variant compiled at its first draw takes 20-120 ms.
constexpr double kStallSeconds = 0.020;

void PrintFigures(const char* what, const LevelFigures& f)
{
    printf(
        "%s %s: %zu frames in play, mean %.2f ms, p95 %.2f ms (p95/mean %.2f; to the swap: mean %.2f ms, p95 %.2f "
        "ms), one-quad frame %.2f ms "
        "(p95 %.2f ms, mean/quad %.2f); %.0f actors, %.0f bodies, %.1f draw calls, %.1f clears, %.1f framebuffer "
        "binds and %.1f uploads (%.1f of them textures) a frame; CPU a frame (every thread) %.2f ms, the quad frame's "
        "%.2f ms (%.2fx); %zu frames over %.0f ms, the others' mean %.2f ms (mean/quad %.2f); load %.2f\n",
        what, f.mName.c_str(), f.mFrames, f.mFrame.mMean * 1e3, f.mFrame.mP95 * 1e3,
        f.mFrame.mMean > 0.0 ? f.mFrame.mP95 / f.mFrame.mMean : 0.0, f.mDrawn.mMean * 1e3, f.mDrawn.mP95 * 1e3,
        f.mQuad * 1e3, f.mQuadP95 * 1e3, f.Ratio(), f.mActors, f.mBodies, f.mDrawCalls, f.mClears, f.mFramebufferBinds,
        f.mUploads, f.mTextureUploads, f.mCPU * 1e3, f.mQuadCPU * 1e3, f.mQuadCPU > 0.0 ? f.mCPU / f.mQuadCPU : 0.0,
        f.mStalls, kStallSeconds * 1e3, f.mSteadyMean * 1e3, f.mQuad > 0.0 ? f.mSteadyMean / f.mQuad : 0.0, f.mLoad);
    fflush(stdout);
}

LevelFigures Describe(const std::string& name, const LevelTurn& turn, const std::vector<QuadFigures>& quadTurns,
                      double load)
{
    LevelFigures figures;
    figures.mName = name;
    figures.mFrame = Summarise(turn.mTimes);
    figures.mDrawn = Summarise(turn.mDrawnTimes);
    figures.mFrames = turn.mTimes.size();
    std::vector<double> quad;
    std::vector<double> quadCPU;
    for (const QuadFigures& quadTurn : quadTurns) {
        quad.insert(quad.end(), quadTurn.mTimes.begin(), quadTurn.mTimes.end());
        if (!quadTurn.mTimes.empty()) {
            quadCPU.push_back(quadTurn.mCPU);
        }
    }
    const Figures quadFigures = Summarise(quad);
    figures.mQuad = quadFigures.mMean;
    figures.mQuadP95 = quadFigures.mP95;
    figures.mActors = Mean(turn.mActors);
    figures.mBodies = Mean(turn.mBodies);
    figures.mDrawCalls = Mean(turn.mDrawCalls);
    figures.mFramebufferBinds = Mean(turn.mFramebufferBinds);
    figures.mUploads = Mean(turn.mUploads);
    figures.mTextureUploads = Mean(turn.mTextureUploads);
    figures.mClears = Mean(turn.mClears);
    figures.mCPU = Mean(turn.mCPU);
    figures.mQuadCPU = Mean(quadCPU);
    figures.mLoad = load;
    std::vector<double> steady;
    for (double time : turn.mTimes) {
        if (time > kStallSeconds) {
            ++figures.mStalls;
        } else {
            steady.push_back(time);
        }
    }
    figures.mSteadyMean = Mean(steady);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const long maxFrames = argc > 1 ? std::max(0L, atol(argv[1])) : 0;
    const int busiestTurns = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const std::string only = argc > 3 ? argv[3] : "";
    ozbench::UseHeadlessGL();
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("OZ_QUALITY_TIER", "2", 1);
    // The seed the level runs use, so that each level plays as its solution
    // does there, the same in every turn.
    setenv("OZ_RANDOM_SEED", "1", 1);
    char folder[] = "/tmp/ozlevelframes-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    const char* keep = getenv("OZ_BENCH_KEEP_SHADER_CACHE");
    const bool keepShaderCache = keep != nullptr && keep[0] == '1';
    if (keepShaderCache) {
        setenv("MESA_SHADER_CACHE_DIR", (std::string(folder) + "/shader-cache").c_str(), 1);
    }
    printf("shader cache: %s\n",
           keepShaderCache ? "kept across the turns (filled by the first)" : "empty at each turn");
    const char* noFinish = getenv("OZ_BENCH_NO_TARGET_FINISH");
    gFinishesBeforeTargets = noFinish == nullptr || noFinish[0] != '1';
    printf("a finish before a draw samples a target drawn in the frame: %s\n",
           gFinishesBeforeTargets ? "as the renderer chooses (on llvmpipe)" : "off");
    ozbench::SilenceLog();

    std::vector<ozlevels::Solution> solutions;
    bool failed = false;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(OZ_BENCH_SOLUTIONS)) {
        if (entry.path().extension() == ".json") {
            paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        ozlevels::Solution solution;
        std::string error;
        if (!solution.Load(path, error)) {
            fprintf(stderr, "LevelFrameBench: %s\n", error.c_str());
            failed = true;
            continue;
        }
        if (solution.mName.find(only) != std::string::npos) {
            solutions.push_back(solution);
        }
    }
    if (solutions.empty()) {
        fprintf(stderr, "LevelFrameBench: no solutions in %s%s%s%s\n", OZ_BENCH_SOLUTIONS,
                only.empty() ? "" : " whose names hold \"", only.c_str(), only.empty() ? "" : "\"");
        return 1;
    }

    // Each level once, a quad turn before it and after it.
    std::vector<LevelFigures> levels;
    QuadFigures quadBefore = QuadTurn();
    for (const ozlevels::Solution& solution : solutions) {
        const LevelTurn turn = PlayTurn(solution, std::string(folder) + "/" + solution.mName, maxFrames);
        const QuadFigures quadAfter = QuadTurn();
        if (!turn.mPlayed) {
            fprintf(stderr, "LevelFrameBench: %s: %s\n", solution.mName.c_str(), turn.mFailure.c_str());
            failed = true;
        } else {
            levels.push_back(Describe(solution.mName, turn, {quadBefore, quadAfter}, ozbench::LoadAverage()));
            PrintFigures("level", levels.back());
        }
        quadBefore = quadAfter;
    }
    if (quadBefore.mTimes.empty()) {
        fprintf(stderr, "LevelFrameBench: no GL context for the quad frame\n");
        failed = true;
    }
    const auto busiest =
        std::max_element(levels.begin(), levels.end(),
                         [](const LevelFigures& a, const LevelFigures& b) { return a.Ratio() < b.Ratio(); });
    bool within = false;
    if (busiest != levels.end() && !failed) {
        // The busiest level again, in turns with the quad frame.
        const ozlevels::Solution& solution =
            *std::find_if(solutions.begin(), solutions.end(),
                          [&busiest](const ozlevels::Solution& s) { return s.mName == busiest->mName; });
        LevelTurn all;
        std::vector<QuadFigures> quads{quadBefore};
        std::vector<double> loads;
        for (int i = 0; i < busiestTurns; ++i) {
            const LevelTurn turn = PlayTurn(solution, std::string(folder) + "/" + solution.mName, maxFrames);
            quads.push_back(QuadTurn());
            loads.push_back(ozbench::LoadAverage());
            if (!turn.mPlayed) {
                fprintf(stderr, "LevelFrameBench: %s: %s\n", solution.mName.c_str(), turn.mFailure.c_str());
                failed = true;
                break;
            }
            all.mTimes.insert(all.mTimes.end(), turn.mTimes.begin(), turn.mTimes.end());
            all.mDrawnTimes.insert(all.mDrawnTimes.end(), turn.mDrawnTimes.begin(), turn.mDrawnTimes.end());
            all.mActors.insert(all.mActors.end(), turn.mActors.begin(), turn.mActors.end());
            all.mBodies.insert(all.mBodies.end(), turn.mBodies.begin(), turn.mBodies.end());
            all.mDrawCalls.insert(all.mDrawCalls.end(), turn.mDrawCalls.begin(), turn.mDrawCalls.end());
            all.mFramebufferBinds.insert(all.mFramebufferBinds.end(), turn.mFramebufferBinds.begin(),
                                         turn.mFramebufferBinds.end());
            all.mUploads.insert(all.mUploads.end(), turn.mUploads.begin(), turn.mUploads.end());
            all.mTextureUploads.insert(all.mTextureUploads.end(), turn.mTextureUploads.begin(),
                                       turn.mTextureUploads.end());
            all.mClears.insert(all.mClears.end(), turn.mClears.begin(), turn.mClears.end());
            all.mCPU.insert(all.mCPU.end(), turn.mCPU.begin(), turn.mCPU.end());
        }
        if (!failed) {
            const LevelFigures figures = Describe(solution.mName, all, quads, Mean(loads));
            PrintFigures("busiest", figures);
            within =
                figures.Ratio() <= kMostMeanOverQuad && figures.mFrame.mP95 <= kMostP95OverMean * figures.mFrame.mMean;
            if (!within) {
                fprintf(stderr,
                        "LevelFrameBench: the busiest level is over its limits (mean/quad %.1f, p95/mean %.1f)\n",
                        kMostMeanOverQuad, kMostP95OverMean);
            }
        }
    }
    OZSetLogSink(OZLogSink());
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return failed || !within ? 1 : 0;
}
