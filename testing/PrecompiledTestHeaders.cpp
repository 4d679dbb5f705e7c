// The target that builds the test executables' shared precompiled header has to compile
// something: this file, which the header is put in front of like every test source.
