/*
 * Puts tutorial and upgrade state straight into the game's save singletons, and answers the
 * engine's lookups of hit-spark files from memory. The recorder and the asset source it installs
 * share one name list through a shared_ptr. An existence check by the engine appends to that list,
 * and the test reads it back through the recorder.
 */
#include "support/battle_state.h"

#include "Common/GSingleton.h"
#include "Common/GameDefine.h"
#include "Manager/GSaveManager.h"
#include "Manager/GStrongManager.h"

namespace test_support {

void FinishTutorial() {
    GSingleton<GSaveManager>::Instance()->AddGuideByIndex(eGuideIndexAll);
}

void SetUpgradeLevel(int line, int level) {
    // The level has to be in the save store before the upgrade manager initialises again.
    GSingleton<GSaveManager>::Instance()->SaveStrongLv(line, level);
    GSingleton<GStrongManager>::Instance()->Init();
}

namespace {
const char kSuffix[] = "_Blast.plist";
const char kSpark[] =
    R"({"kind": "sparks", "image": "Spark.png", "duration": 0.2, "rate": 30, "max": 8,)"
    R"( "life": [0.1, 0.2], "speed": [40, 80], "angle": [0, 180], "gravity": [0, 0], "size": [6, 1],)"
    R"( "rgba": [[255, 220, 120, 255], [255, 80, 0, 0]], "posVar": [2, 2]})";

bool IsSpark(const std::string& name) {
    // sizeof counts the closing null, so n is 12; a bare suffix with no name before it is refused.
    const size_t n = sizeof kSuffix - 1;
    return name.size() > n && name.compare(name.size() - n, n, kSuffix) == 0;
}

class SparkSource : public gx::AssetSource {
  public:
    explicit SparkSource(std::shared_ptr<std::vector<std::string>> names) : names(std::move(names)) {}
    bool Exists(const std::string& relative) override {
        if (!IsSpark(relative)) return false;
        // Only this check records, so a file checked twice is listed twice and Read adds nothing.
        names->push_back(relative.substr(0, relative.size() - 6));  // without ".plist"
        return true;
    }
    std::optional<std::string> Read(const std::string& relative, size_t) override {
        if (!IsSpark(relative)) return std::nullopt;
        return std::string(kSpark);
    }

  private:
    std::shared_ptr<std::vector<std::string>> names;
};
}  // namespace

SparkRecorder::SparkRecorder() : names(std::make_shared<std::vector<std::string>>()) {
    gx::Assets::SetSource(std::make_unique<SparkSource>(names));
}

SparkRecorder::~SparkRecorder() {
    gx::Assets::SetSource(nullptr);
}

}  // namespace test_support
