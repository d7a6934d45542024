// The app library.
