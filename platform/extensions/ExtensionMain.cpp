// The program entry of an extension program: linked in from the platform, so that the
// program's own sources hold only its class.
extern "C" int KRExtensionMain(int argc, char** argv);

int main(int argc, char** argv) { return KRExtensionMain(argc, argv); }
