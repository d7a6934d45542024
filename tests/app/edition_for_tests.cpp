namespace app { extern const bool kSimplifiedEdition = false; }
