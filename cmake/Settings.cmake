# Build-time defaults of the app's settings. Every one can be overridden at run time by a config
# file (--config FILE) or a command-line flag; see docs/configuration.md.
set(SORVANTA_PRODUCT_NAME "Sorvanta" CACHE STRING "Product name of the installed app")
set(SORVANTA_VERSION "1.0.0" CACHE STRING "Version string of the app")
set(SORVANTA_CLOUD_LINK "http://127.0.0.1:8080/" CACHE STRING "Base URL of the cloud server")
set(SORVANTA_TEST_LINK "http://127.0.0.1:8080/" CACHE STRING "Base URL of the test server")
set(SORVANTA_CHINA_LINK "http://127.0.0.1:8080/" CACHE STRING "Base URL of the China server")
set(SORVANTA_VOICE_LINK "http://127.0.0.1:8080/api/" CACHE STRING "Base URL of the speech service")
set(SORVANTA_TOKEN_KEY "k3wz7hxm" CACHE STRING "Key of the saved-token cipher (8 bytes)")
set(SORVANTA_TOKEN_IV "p8tjc2ra" CACHE STRING "IV of the saved-token cipher (8 bytes)")
set(SORVANTA_SSO_LINK "http://127.0.0.1:8080/sso" CACHE STRING "Address of the school's sign-on portal")
set(SORVANTA_STORE_LINK "http://127.0.0.1:8080/store" CACHE STRING "Address of the app's store page")
