#pragma once

class OZString;

/// Something that wants to hear when a content file changed (a downloaded file
/// replaced a data file). Info managers reload the info file, the texture cache
/// forgets decoded pixels, the game reloads its strings. Register with
/// `OZContentMgr::AddHandler`, and remove yourself before you die.
class OZIUpdatedContentHandler {
public:
    virtual ~OZIUpdatedContentHandler() = default;
    /// `path` is relative to a search folder ("Info/Actors.json"). Main thread.
    virtual void OnContentUpdated(const OZString& path) = 0;
};
