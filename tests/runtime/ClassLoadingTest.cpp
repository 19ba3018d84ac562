// A shared library registers its classes when it loads, with no central list: once opened,
// its classes are found by name, answer sends, and know the file they came from.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "SampleClassLibrary.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace {

// Opened once for the whole program and never closed: its classes stay registered.
void* sampleLibrary() {
  static void* const handle = dlopen(KR_SAMPLE_CLASS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

TEST(ClassLoading, ClassesOfALibraryAreRegisteredWhenItLoads) {
  if (!dlopen(KR_SAMPLE_CLASS_LIBRARY, RTLD_NOW | RTLD_NOLOAD)) {
    // The program does not link the library: none of its classes is known before it opens.
    EXPECT_EQ(kr::lookUpClass("RuntimeSampleExported"), nullptr);
    EXPECT_EQ(kr::lookUpClass("RuntimeSampleHidden"), nullptr);
  }
  ASSERT_NE(sampleLibrary(), nullptr) << dlerror();
  KRClass* exported = kr::lookUpClass("RuntimeSampleExported");
  KRClass* hidden = kr::lookUpClass("RuntimeSampleHidden");
  ASSERT_NE(exported, nullptr);
  ASSERT_NE(hidden, nullptr) << "hidden symbols do not stop a class from registering";
  EXPECT_EQ(hidden->superclass(), exported);
  EXPECT_EQ(exported->superclass(), KRObject::classObject());

  kr::Strong<KRObject> instance = kr::send(exported, sel::alloc);
  kr::Strong<KRObject> subclassInstance = kr::send(hidden, sel::alloc);
  EXPECT_EQ(kr::send(instance, sel::sampleLibraryAnswer), 42);
  EXPECT_EQ(kr::send(subclassInstance, sel::sampleLibraryAnswer), 43);
}

TEST(ClassLoading, OnlyTheExportedClassIsVisibleAsSymbols) {
  ASSERT_NE(sampleLibrary(), nullptr) << dlerror();
  KRClass* exported = kr::lookUpClass("RuntimeSampleExported");
  ASSERT_NE(exported, nullptr);
  void* classSymbol = dlsym(sampleLibrary(), "KRClass_RuntimeSampleExported");
  void* metaclassSymbol = dlsym(sampleLibrary(), "KRMetaclass_RuntimeSampleExported");
  ASSERT_NE(classSymbol, nullptr);
  ASSERT_NE(metaclassSymbol, nullptr);
  // The symbol names the class's storage: its header, then the class object.
  EXPECT_EQ(static_cast<unsigned char*>(classSymbol) + kr::kObjectHeaderSize, reinterpret_cast<unsigned char*>(exported));
  EXPECT_EQ(static_cast<unsigned char*>(metaclassSymbol) + kr::kObjectHeaderSize,
            reinterpret_cast<unsigned char*>(exported->metaclass()));
  EXPECT_EQ(dlsym(sampleLibrary(), "KRClass_RuntimeSampleHidden"), nullptr);
  EXPECT_EQ(dlsym(sampleLibrary(), "KRMetaclass_RuntimeSampleHidden"), nullptr);
}

TEST(ClassLoading, ImagePathOfAClassNamesItsLibrary) {
  ASSERT_NE(sampleLibrary(), nullptr) << dlerror();
  for (const char* name : {"RuntimeSampleExported", "RuntimeSampleHidden"}) {
    std::string path = kr::imagePathOfClass(kr::lookUpClass(name));
    ASSERT_FALSE(path.empty()) << name;
    EXPECT_TRUE(std::filesystem::equivalent(path, KR_SAMPLE_CLASS_LIBRARY)) << name << ": " << path;
  }
  std::string rootPath = kr::imagePathOfClass(KRObject::classObject());
  EXPECT_NE(rootPath.find("KRFoundation"), std::string::npos) << rootPath;
  EXPECT_EQ(kr::imagePathOfClass(nullptr), "");
}

}  // namespace
