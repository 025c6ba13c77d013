// Placeholder unit of the desktop shell library until its classes land.
namespace korvane_shell_placeholder {
int Unused() { return 0; }
}
