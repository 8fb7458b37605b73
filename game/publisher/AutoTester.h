#pragma once

namespace engine {
class PrefStore;
}

namespace game {

class PublisherServices;

/// The age rating icon a build shows.
enum class AgeType { None = 0, Twelve = 1, Sixteen = 2 };

/// The build's store settings, one per process: made from the build options, then
/// overridden once by the stored settings, and kept unchanged across scene loads.
class AutoTester {
public:
    /// Store platforms the link bar knows (the services component's platform values).
    static constexpr int Hw = 100;
    static constexpr int Oppo = 102;
    static constexpr int Vivo = 103;
    static constexpr int Xm = 106;
    /// This game's own desktop build: no store platform, so the link bar keeps its scene look.
    static constexpr int Desktop = 0;

    /// Preference keys that override the build options when present (ints).
    static constexpr const char* PLATFORM_KEY = "Publisher Platform";
    static constexpr const char* AGE_TYPE_KEY = "Publisher Age Type";
    static constexpr const char* RONGYAO_KEY = "Publisher RongYao";

    int platform;               ///< a platform value; writable by tests and the settings
    AgeType ageType;            ///< the age icon; may hold an out-of-range value read from a setting
    bool isRongYao;             ///< a build for Honor devices on the Huawei platform

    /// The one instance of the process.
    static AutoTester& Instance();

    /// The first call reads the stored settings (`prefs` may be null) over the build
    /// options; later calls change nothing, so a new scene sees the same build.
    void configure(engine::PrefStore* prefs);
    /// Whether configure has run in this process.
    bool configured() const { return configured_; }
    /// Tells `services` the build's platform (each scene's component, at the scene's start).
    void start(PublisherServices& services) const;

private:
    AutoTester();
    bool configured_ = false;
};

}  // namespace game
