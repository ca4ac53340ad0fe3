# The install step the set-up scripts share; sourced, not run.
#   install_packages WHO PACKAGE...
# Installs those of the Debian packages that are missing, saying which (WHO names the script in
# its messages); installing needs root. Says so when every package is present.
install_packages() {
    local who="$1"
    shift
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} == 0)); then
        echo "$who: every package is present ($*)"
        return 0
    fi
    echo "$who: installing ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "$who: these packages are missing and installing them needs root" >&2
        return 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
