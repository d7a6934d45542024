namespace app { extern const bool kSimplifiedEdition = true; }
