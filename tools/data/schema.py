"""Column lists of every game table: the record each file must match cell by cell.

The generator writes these columns and the checker compares every file against them, so a table
that drifts from what the game's reader expects fails the build.
"""

I, S = "INT", "STRING"

BULLET_COLUMNS = [
    "id", "type", "index", "speed", "offsetX", "offsetY", "startAngle", "interval", "count", "delay",
    "stepX", "stepY", "angleStep", "speedStepTenths", "burstGap", "spin", "accelHundredths",
    "accelFrames",
]

# name -> list of (column name, keyword)
TABLES = {
    "Monster_data": [("id", I), ("planeType", I), ("armatureName", S), ("speed", I), ("isBoss", I),
                     ("bulletTable", I), ("bulletTable2", I), ("hpPerLevel", I), ("dropId", I),
                     ("bossAiId", I), ("score", I)],
    "CheckPoints_data": [("id", I), ("unused", I), ("name", S), ("subName", S), ("difficulty", I),
                         ("attack", I), ("mapFile", S), ("longMapTexture", S), ("nearMapSheet", S),
                         ("musicBeforeBoss", S), ("musicAfterBoss", S)],
    "ItemDrop_data": [("id", I), ("gem1Count", I), ("gem2Count", I), ("gem3Count", I), ("gem4Count", I)],
    "BossAi_data": [("id", I), ("firstWait", I), ("cycleWait", I), ("movesPerCycle", I),
                    ("stationPause", I), ("maxCycles", I)],
    "Score_data": [("id", I), ("gradeLine1", I), ("gradeLine2", I), ("gradeLine3", I), ("gradeLine4", I)],
    "RandomReward_data": [("id", I), ("prizeType", I), ("amount", I), ("rangeMin", I), ("rangeMax", I)],
    "Achievement_data": [("id", I), ("type", I), ("icon", S), ("param1", I), ("param2", I),
                         ("param3", I), ("rewardId", I), ("text", S)],
    "Reward_data": [("id", I), ("type1", I), ("num1", I), ("type2", I), ("num2", I), ("type3", I),
                    ("num3", I)],
    "Mission_data": [("id", I), ("type", I), ("param1", I), ("param2", I), ("param3", I),
                     ("rewardId", I), ("text", S)],
    "DailyReward_data": [("id", I), ("day", I), ("type1", I), ("num1", I), ("type2", I), ("num2", I),
                         ("text1", S), ("text2", S), ("text3", S)],
    "Ranking_data": [("id", I), ("badgeMin", I), ("badgeMax", I), ("rankFrom", I), ("rankTo", I),
                     ("scoreMin", I), ("scoreMax", I)],
    "Name_data": [("id", I), ("name", S)],
    "WipeUp_data": [("id", I)] + [(f"{k}{n}", I) for n in range(1, 6)
                                  for k in ("chance", "type", "num")],
    "PlayerLimit_data": [("id", I), ("selector", I), ("extraScorePercent", I), ("extraGemPercent", I),
                         ("wipeUpDailyLimit", I), ("freeDrawDailyLimit", I),
                         ("missionRefreshDailyLimit", I)],
}

ENEMY_BULLET_TABLES = range(1, 51)
BOSS_BULLET_TABLES = list(range(1, 31)) + list(range(101, 131))

for _n in ENEMY_BULLET_TABLES:
    TABLES[f"EnemyBullet_data_{_n}"] = [(c, I) for c in BULLET_COLUMNS]
for _n in BOSS_BULLET_TABLES:
    TABLES[f"BossBullet_data_{_n}"] = [(c, I) for c in BULLET_COLUMNS]

# Tables that may carry more columns than the record (the game reads only the first ones).
EXTRA_COLUMNS_OK = {"PlayerLimit_data"}

# Screen geometry the maps are laid out for.
SCREEN_W, SCREEN_H = 480, 800
