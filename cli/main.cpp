// KORVANE command-line tool (the batch front end is still to come).
int main() { return 0; }
