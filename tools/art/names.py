"""Names shared by the drawing code and the self-check (no drawing library needed here)."""

# digit strips: file, cell width, cell height, glyphs, style
NUMS = {
    "01": ("Scene/Num/Scene_num_01.png", 11, 15, "0123456789", "gold"),
    "02": ("Scene/Num/Scene_num_02.png", 16, 22, "0123456789", "white"),
    "03": ("Scene/Num/Scene_num_03.png", 24, 32, "0123456789", "gold"),
    "04": ("Scene/Num/Scene_num_04.png", 16, 22, "0123456789X", "white"),
    "05": ("Scene/Num/Scene_num_05.png", 14, 19, "0123456789", "cyan"),
    "12": ("Scene/Num/Scene_num_12.png", 37, 44, "0123456789:", "green"),
}
