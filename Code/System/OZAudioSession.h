#pragma once

#include <functional>
#include <vector>

/// The application's audio session: how its sound mixes with other programs'
/// (the category), whether it is active, whether another program's audio plays,
/// and the interruptions that stop and resume it. Linux has no such service, so
/// this keeps the state the sound manager asks for and delivers interruptions
/// that the host posts (another program taking the output, say). Main thread only.
class OZAudioSession {
public:
    /// Ambient mixes with other programs' audio; solo ambient silences them.
    enum class Category { Ambient, SoloAmbient };
    /// The kind of an interruption: it began (sound must stop) or it ended.
    enum class InterruptionType { Ended = 0, Began = 1 };
    /// Option of an ended interruption: the application may resume its sound.
    static constexpr unsigned kOptionShouldResume = 1;
    /// Receives interruptions: the type and the options (kOption... bits).
    using InterruptionHandler = std::function<void(InterruptionType type, unsigned options)>;

    OZAudioSession() = default;
    OZAudioSession(const OZAudioSession&) = delete;
    OZAudioSession& operator=(const OZAudioSession&) = delete;

    /// False, changing nothing, while sound is unavailable.
    bool SetCategory(Category category);
    Category GetCategory() const { return mCategory; }
    /// Activation fails while sound is unavailable; deactivation always succeeds.
    bool SetActive(bool active);
    bool IsActive() const { return mActive; }

    /// Whether another program's audio plays. Linux does not tell, so this is
    /// what the host set (false unless it did).
    bool IsOtherAudioPlaying() const { return mOtherAudioPlaying; }
    /// The hint that secondary audio (music) should be silenced because another
    /// program plays: the same flag here.
    bool GetSecondaryAudioShouldBeSilencedHint() const { return mOtherAudioPlaying; }
    void SetOtherAudioPlaying(bool playing) { mOtherAudioPlaying = playing; }

    /// Whether the application may make sound at all (true). A host run with
    /// sound switched off sets false: the session then refuses to activate, and
    /// the sound manager stays silent.
    bool IsAvailable() const { return mAvailable; }
    void SetAvailable(bool available) { mAvailable = available; }

    /// Registers a receiver of interruptions; returns its id for removal.
    int AddInterruptionObserver(InterruptionHandler handler);
    /// Removes a receiver; an unknown id is ignored. Safe from inside a handler.
    void RemoveInterruptionObserver(int id);
    /// Hands the interruption to every receiver, in the order they registered.
    /// An interruption that begins deactivates the session first.
    void PostInterruption(InterruptionType type, unsigned options);

private:
    struct Observer {
        int mId;
        InterruptionHandler mHandler;
    };

    Category mCategory = Category::SoloAmbient;
    bool mActive = false;
    bool mOtherAudioPlaying = false;
    bool mAvailable = true;
    int mNextObserverId = 1;
    std::vector<Observer> mObservers;
};
