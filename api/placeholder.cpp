// Records of the school web API.
