// The in-process runs that draw names load the font library into the tests too: the
// same suppressions as lsan.supp gives the program, read by the leak checker at exit.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libharfbuzz.so\nleak:libfreetype.so\n";
}
