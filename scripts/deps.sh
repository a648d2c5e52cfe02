# Installs the Debian packages that building and testing need, when any is missing: Debian 12 (bookworm) and
# Debian 13 (trixie) are supported. Sourced by scripts/run and scripts/test. The Devanagari, Bengali, Thai,
# Tamil, Chinese and emoji fonts let the message box tests meet characters that Qt draws in another font than
# the box's own; ICU's development files (libicu-dev) give the boxes the ends of those characters, and libthai
# Qt's breaks inside Thai words (without it Qt breaks a Thai run nowhere). util-linux
# (setsid, for the guarded commands of the tools and of scripts/test; unshare), bsdutils (script) and mount are
# in every Debian system, named for the shell tests that use them; strace holds the installation check's keeper
# back at its fork, for the window system test's rows of a Ctrl+C at that moment. perl, beyond the perl-base of
# every Debian system, gives the documentation test its reading of the pages as UTF-8 (Debian 13's perl-base has no
# PerlIO layers of encodings).
KV_PACKAGES="cmake ninja-build g++ ccache pkg-config clang
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-qpa-plugins qt6-serialport-dev qt6-multimedia-dev qt6-pdf-dev libqt6pdfwidgets6
  libgl-dev libicu-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev liblcms2-dev
  qt6-image-formats-plugins libgif-dev poppler-utils fonts-urw-base35 qpdf
  libthai0 fonts-dejavu-core fonts-lohit-deva fonts-lohit-beng-bengali fonts-tlwg-loma-otf fonts-lohit-taml
  fonts-wqy-microhei fonts-noto-color-emoji xvfb xauth xdotool xclip openbox libxcb1-dev
  libxcb-xtest0-dev locales
  util-linux bsdutils mount strace perl"

# The sanitizer and fuzzer runtimes come with the clang of the release: clang 14 on bookworm, 19 on trixie.
kv_release="$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")"
case "$kv_release" in
  bookworm) KV_PACKAGES="$KV_PACKAGES libclang-rt-14-dev" ;;
  trixie) KV_PACKAGES="$KV_PACKAGES libclang-rt-19-dev" ;;
  *)
    echo "This is not Debian 12 (bookworm) or 13 (trixie) but '${kv_release:-unknown}': trying the default" \
      "clang runtime package." >&2
    KV_PACKAGES="$KV_PACKAGES libclang-rt-dev"
    ;;
esac

# What is installed comes from one dpkg-query for every package, so that a Ctrl+C during the check meets one
# command, and the check ends by it (a shell ends by SIGINT where its command does, and at once where none runs).
# A Ctrl+C that the shell took while the query ended of itself (bash then goes on, taking the key as answered)
# is seen by the check's own trap, which stands until the check knows what it installs; the caller's own
# handling of INT (its default ends the shell even in a write that the terminal holds) stands again before
# anything is said: from the query's start to the installation's, the check ends by SIGINT, nothing installed.
# No command runs between the query and the installation ($EUID, not id -u), as bash passes over a Ctrl+C that
# comes while it waits for one that then ends of itself. A query that a signal ended names no package missing:
# the check ends by that signal. Where the caller ignores INT, it stays ignored.
kv_install_missing() {
  local missing=() p state line status=0 installed=" " before interrupted="" sudo=()
  before="$(trap -p INT)"
  [ "$before" = "trap -- '' SIGINT" ] || trap 'interrupted=1' INT
  # shellcheck disable=SC2086 # the names, one word each
  line="$(dpkg-query -W -f='${Package} ${Status}\n' $KV_PACKAGES 2>/dev/null)" || status=$?
  if [ -z "$interrupted" ] && ((status <= 128)); then
    while IFS=' ' read -r p state; do
      [[ "$state" != *"install ok installed" ]] || installed+="${p%%:*} "
    done <<<"$line"
    for p in $KV_PACKAGES; do
      [[ "$installed" == *" $p "* ]] || missing+=("$p")
    done
    ((EUID == 0)) || sudo=(sudo)
  fi
  p=INT
  ((status <= 128)) || p="$(kill -l $((status - 128)))"
  if [ "$before" != "trap -- '' SIGINT" ]; then
    trap - INT
    eval "$before"
  fi
  if [ -n "$interrupted" ] || ((status > 128)); then
    kill -s "$p" "$BASHPID"
    return $((status > 128 ? status : 130))
  fi
  [ ${#missing[@]} -gt 0 ] || return 0
  # Said only once the trap is gone: a write that the terminal holds (Ctrl+S, or output read slowly) and that
  # a Ctrl+C cuts short under a trap fails ("write error: Interrupted system call"), and under set -e the
  # caller would end with status 1, not by SIGINT. At the caller's own handling of INT, a Ctrl+C then ends the
  # shell in the write, by SIGINT, nothing installed.
  echo "Installing: ${missing[*]}"
  # sudo asks for its password at the terminal: where there is none (a guarded tool's run has none), or no
  # sudo, or the password is refused, the run ends at once saying what to install.
  if ! { [ ${#sudo[@]} -eq 0 ] || command -v sudo >/dev/null; } ||
    ! "${sudo[@]}" apt-get update -q ||
    ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    echo "The packages could not be installed. As root: apt-get install --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
}
