// What a battle test sets in the game's own state instead of replacing the game's calls: the tutorial
// steps, the upgrade levels, and a record of the hit sparks the effects ask for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gx/assets.h"

namespace test_support {

// Every tutorial step done (a fresh save has none, and the first battle's hits are then refused).
void FinishTutorial();

// An upgrade line at `level` (0 … 10), through the save store as the upgrade screen leaves it.
void SetUpgradeLevel(int line, int level);

// Serves a small particle description for every "<name>_Blast.plist" the effects ask for and records
// the names, in order ("Bullet_11_Blast"). Other files come from the folders as before. The previous
// source comes back when the scope ends.
class SparkRecorder {
  public:
    SparkRecorder();
    ~SparkRecorder();
    SparkRecorder(const SparkRecorder&) = delete;
    SparkRecorder& operator=(const SparkRecorder&) = delete;
    const std::vector<std::string>& Names() const { return *names; }
    void Clear() { names->clear(); }

  private:
    std::shared_ptr<std::vector<std::string>> names;
};

}  // namespace test_support
