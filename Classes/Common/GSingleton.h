// Process-wide managers: created on first use, destroyed by the game manager's teardown.
//
// Instance() creates the object on first use and records it in the teardown registry. Peek() never
// creates: destructors and late callbacks (the background write, prompt clean-up, the screen layer
// that triggers the teardown) must use Peek() so that nothing is rebuilt while the game shuts down.
//
// The teardown destroys the registered singletons in a fixed order. A class places itself in that
// order with a public `static constexpr int kTeardownOrder = eTeardown...;`; a class without one
// goes after every listed manager and before the save store.
#pragma once

#include <type_traits>

#include "gx/core.h"

enum eTeardownOrder {
    eTeardownSceneManager = 0,
    eTeardownMusicManager,
    eTeardownCommon,
    eTeardownObjManager,
    eTeardownEffectManager,
    eTeardownBulletManager,
    eTeardownRefreshManager,
    eTeardownDropManager,
    eTeardownPayManager,
    eTeardownStrongManager,
    eTeardownItemManager,
    eTeardownAnimatePacker,
    eTeardownAchievementManager,
    eTeardownDailyRewardManager,
    eTeardownMissionManager,
    eTeardownRankingManager,
    eTeardownPokerManager,
    eTeardownWipeUpManager,
    eTeardownStrengthManager,
    eTeardownGemShopManager,
    eTeardownVideoManager,
    eTeardownUnlisted,  // any manager that names no place
    eTeardownSaveManager,
    eTeardownCount
};

class GSingletonRegistry {
  public:
    using DestroyFn = void (*)();
    static void Add(int order, DestroyFn destroy);
    static void Remove(DestroyFn destroy);
    // Destroys every registered singleton (except the game manager, which runs this) in order.
    static void DestroyAll();
    static int Count();
    // Set once the teardown has run; screen layers test it so that the teardown runs once.
    static bool TornDown();
    static void SetTornDown(bool on);
    // Tests: destroy everything (any order rule still applies) and clear the torn-down flag.
    static void ResetForTests();
};

template <class T>
class GSingleton {
  public:
    static T* Instance() {
        if (!s_instance) {
            s_instance = new T();
            GSingletonRegistry::Add(Order(), &GSingleton<T>::Destroy);
        }
        return s_instance;
    }
    static T* Peek() { return s_instance; }
    static bool Exists() { return s_instance != nullptr; }
    // Destroys the instance if there is one; a later Instance() builds a new one.
    static void Destroy() {
        T* p = s_instance;
        if (!p) return;
        s_instance = nullptr;
        GSingletonRegistry::Remove(&GSingleton<T>::Destroy);
        if constexpr (std::is_base_of_v<gx::Counted, T>)
            static_cast<gx::Counted*>(p)->Release();  // some managers hide Release() with their own
        else
            delete p;
    }

  private:
    static int Order() {
        if constexpr (requires { T::kTeardownOrder; })
            return static_cast<int>(T::kTeardownOrder);
        else
            return eTeardownUnlisted;
    }
    static inline T* s_instance = nullptr;
};
