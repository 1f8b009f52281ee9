# Build-time configuration of Orvane. Everything the program knows about the
# site it wraps is fixed here; nothing is read at run time.

# The program's identity, for the code, the desktop files and the packages.
set(ORVANE_PRODUCT_NAME "Orvane")
set(ORVANE_IDENTIFIER "com.orvane.mac")
set(ORVANE_DESCRIPTION "Orvane pour ordinateur")
set(ORVANE_PACKAGE_NAME "orvane-mac")
set(ORVANE_DEEP_LINK_SCHEME "orvane")

set(ORVANE_VERSION "${PROJECT_VERSION}" CACHE STRING
  "Version the program reports and compares updates against (a publisher sets the next one)")
set(ORVANE_SITE_ORIGIN "https://orvane.fr" CACHE STRING
  "Origin of the site Orvane shows: https, a host, an optional port, no path")
set(ORVANE_AUTH_HOST "orvane.identite.net" CACHE STRING
  "Exact host of the site's project on its authentication service")
set(ORVANE_AUTH_DOMAIN "identite.net" CACHE STRING
  "Parent domain of the authentication service")
set(ORVANE_SIGNIN_EXACT_HOSTS "google.com;accounts.youtube.com;appleid.apple.com" CACHE STRING
  "Identity-provider hosts that may stay in the window during a sign-in (the authentication host is always added)")
set(ORVANE_SIGNIN_DOMAIN_SUFFIX "google.com" CACHE STRING
  "Every host ending in '.' followed by this domain may stay in the window during a sign-in")
set(ORVANE_SIGNIN_HOST_PREFIX "accounts.google." CACHE STRING
  "Every host made of this text followed by exactly a public suffix (ICANN section of the Public Suffix List) may stay in the window during a sign-in")
# The default key's secret half was never kept: a site owner sets their own
# (see the README), and tests build with a key pair made at test time.
set(ORVANE_UPDATE_PUBKEY
  "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgOUREM0Y2RDI1QUI4NEY2NwpSV1JuVDdoYTB2YlRuUW9GZVpORlJDRWdDQ290NVNaVDRGZ1dGVGc5czBwTWV5bkR0WHBoYVdwcwo="
  CACHE STRING "minisign public key that verifies updates: Base64 of the whole public-key file (both lines)")
set(ORVANE_UPDATE_MAX_ARCHIVE 536870912 CACHE STRING
  "Largest update archive, in bytes, that is downloaded and installed")

# Fail the configure step when the origin cannot be what the program needs.
if(NOT ORVANE_SITE_ORIGIN MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR
    "ORVANE_SITE_ORIGIN must be https://host or https://host:port with no path, got '${ORVANE_SITE_ORIGIN}'")
endif()
if(NOT ORVANE_UPDATE_MAX_ARCHIVE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "ORVANE_UPDATE_MAX_ARCHIVE must be a number of bytes, got '${ORVANE_UPDATE_MAX_ARCHIVE}'")
endif()
