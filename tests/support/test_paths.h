#pragma once

namespace quarn::test {

// Folders of the checkout and the build that tests read shipped content from.
// They live in one generated file rather than in each test program's defines,
// so that the compiler cache shares the tests between clones in different
// folders: only that one small file names a folder.
const char* ContentSource(); // content/ of the checkout
const char* TestsSource(); // tests/ of the checkout
const char* ContentStage(); // the staged content the build packs
const char* SoundsStage(); // the sounds the build synthesises
const char* TestBinDir(); // where the build puts the test programs, the game and its pak
const char* ResourcesPak(); // the built pak, in TestBinDir()

} // namespace quarn::test
