"""The soak run of the desktop program (bench/window_soak.py): its material, the program
under gdb, the user's hands and the day itself."""
