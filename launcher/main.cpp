// The launcher executable: hands control to the launch loop at once.
#include "launcher/LaunchLoop.h"

int main() { karvel::LaunchLoop(); }
