"""Content checker passes (see tools/check_content.py)."""
