// KORVANE desktop program (the main window is still to come).
int main() { return 0; }
