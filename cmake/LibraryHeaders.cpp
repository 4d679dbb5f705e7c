// The translation unit that builds the libraries' precompiled header (LibraryHeaders.h).
