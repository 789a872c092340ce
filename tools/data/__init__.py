"""Data generator modules: tables, stage maps and the animation pack (see tools/data_gen.py)."""
