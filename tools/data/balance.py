"""The balance model: expected player damage per stage and the hit points that follow from it.

E(s) is the damage per second a player is expected to deal at stage s (plane 1 grows through
levels, upgrades and later planes): about 110 at stage 1 and 760 at stage 45. Enemy hit points are
"seconds of fire" times E(s), and the generator turns them into the map's `level` property
(hit points = level x hpPerLevel of the monster row).
"""

STAGES = 45


def expected_dps(s):
    return 110.0 * 1.045 ** (s - 1)


def boss_seconds(s):
    """Seconds of focused fire a boss takes at stage s (both phases together)."""
    base = 32.0 + 7.0 * (s - 1) / (STAGES - 1)
    if s % 5 == 0:  # milestone stages: a tougher boss
        base *= 1.2
    return base


def level_for(hp_factor, hp_per_level, s):
    """Map level giving hp ~ hp_factor x E(s)."""
    return max(1, round(hp_factor * expected_dps(s) / hp_per_level))


def boss_level(hp_per_level, s):
    return max(1, round(boss_seconds(s) * expected_dps(s) / hp_per_level))


def gem_target(s):
    """Total gem value a full pass of stage s should drop."""
    return 1000 + 500 * (s - 1)
