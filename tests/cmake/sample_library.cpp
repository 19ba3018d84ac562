// A library with the exports of a small plug-in: one function, one class and,
// from kr_version_data(), its version pair. Everything else stays hidden.

extern "C" {
__attribute__((visibility("default"))) int KRSampleLibraryAnswer();

// Stand-ins for the two records under which the runtime exports a class.
__attribute__((visibility("default"))) extern const int KRClass_KRSampleGreeter;
__attribute__((visibility("default"))) extern const int KRMetaclass_KRSampleGreeter;
}

const int KRClass_KRSampleGreeter = 1;
const int KRMetaclass_KRSampleGreeter = 2;

// External linkage but no visibility attribute: the hidden-by-default build
// must keep it out of the dynamic symbols.
int sampleHalfAnswer();
int sampleHalfAnswer() { return 21; }

int KRSampleLibraryAnswer() { return 2 * sampleHalfAnswer(); }
