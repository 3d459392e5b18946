"""System.SysInfo, compared with what Linux says about the same machine."""

import os
import re
import struct
from pathlib import Path

from library_script import TYPE_MISMATCH, check, evaluate

SETUP = """
var info = Tavrix.SysInfo;
function pairs() {
    var names = each(info);
    for (var i = 0; i < names.length; i++) names[i] = [names[i], info.Item(names[i])];
    return names;
}
"""


def gather(app):
    (pairs,) = evaluate(app, ["pairs()"], SETUP)
    return dict(pairs)


def test_gathers_what_the_platform_can_answer(app):
    items = gather(app)
    patterns = {
        "OS_Family": "Windows NT",
        "OS_Platform": "Windows .+",
        "OS_Version": r"\d+\.\d",
        "OS_BuildNumber": r"\d+",
        "IE_Version": r"[\d.]+",
        "Module_0": r".:\\.+",
        "System_LanguageID": r"\d+",
        "System_Language": ".+",
        "System_Domain": ".*",
        "System_Name": ".+",
        "System_User": ".+",
        "Folder_Windows": r"C:\\windows",
        "Folder_System": r"C:\\windows\\system32",
        "Folder_Desktop": r".+\\Desktop",
        "Folder_Favorites": r".+\\Favorites",
        # A 32-bit program on 64-bit Windows has folders of its own.
        "Folder_ProgramFiles": r"C:\\Program Files( \(x86\))?",
        "Folder_ProgramFilesCommon": r"C:\\Program Files( \(x86\))?\\Common Files",
        "Folder_Programs": r".+\\Start Menu\\Programs",
        "Folder_StartMenu": r".+\\Start Menu",
        "Folder_MyDocuments": r".+Documents",
        "TimeZone_Name": ".+",
        "TimeZone": r"-?\d+",
        "Screen_Width": r"[1-9]\d+",
        "Screen_Height": r"[1-9]\d+",
        "Screen_Color": r"\d+ bit",
        "XPThemeActive": "[01]",
        "CPU_Family": "[ -~]{12}",
        "CPU_Name": r"\S[ -~]+\S",
        "CPU_Serial": "[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{8}",
        "CPU_Number": r"[1-9]\d*",
        "RAM": r"\d+M",
        "Volume_0": "[0-9A-F]{4}-[0-9A-F]{4}",
        "APP_Version": "Tavrix Version .+",
        "APP_Created": r"\d{4}-\d\d-\d\d .+",
        "APP_Info": "[0-9A-F]{10}(-[0-9A-F]{4}){3}-[0-9A-F]{10}",
    }
    assert [name for name in items if name in patterns] == list(patterns)
    assert {name: items[name] for name, pattern in patterns.items() if not re.fullmatch(pattern, items[name])} == {}

    def numbered(prefix):
        return [value for name, value in items.items() if name.startswith(prefix)]

    assert {"tavrix.exe", "kernel32.dll"} <= {module.rpartition("\\")[2].lower() for module in numbered("Module_")}
    megabytes = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE") / 2**20
    # A 32-bit process may see the machine's count of bytes cut to 32 bits.
    possible = [megabytes, megabytes % 4096] if app.arch == "x86" else [megabytes]
    assert any(abs(int(items["RAM"][:-1]) - size) < 2 for size in possible)
    hardware_addresses = {path.read_text().strip().upper() for path in Path("/sys/class/net").glob("*/address")}
    assert set(numbered("NIC_")) <= hardware_addresses
    own_addresses = re.findall(r"(\S+)\n +/32 host LOCAL", Path("/proc/net/fib_trie").read_text())
    assert set(numbered("IP_")) == set(own_addresses) - {"127.0.0.1"}


def test_reads_the_proxies_and_the_time_zone(private_wine, app):
    def set_value(name, kind, value):
        key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"
        app.reg("add", key, "/v", name, "/t", kind, "/d", value, "/f")

    source = """
        For Each name In Tavrix.SysInfo
            If Left(name, 8) = "IE_Proxy" Or name = "TimeZone" Then Print name & " " & Tavrix.SysInfo.Item(name)
        Next
    """
    set_value("ProxyServer", "REG_SZ", "http=a:1;ftp=b=2;c:3;x=y")
    assert app.vbs(source, env={"TZ": "EST5"}).lines == ["TimeZone -5"]
    set_value("ProxyEnable", "REG_DWORD", "1")
    proxies = ["IE_Proxy_http a:1", "IE_Proxy_ftp b=2", "IE_Proxy c:3;x=y"]
    assert app.vbs(source, env={"TZ": "IST-5:30"}).lines == [*proxies, "TimeZone 5"]


def test_members(app):
    check(app, [
        ("info.Add('os_version', 'x')", "error 800A01C9"),
        ("[info.Key(1), info.Key('os_family'), info(1)]", ["OS_Family", "OS_Family", "Windows NT"]),
        ("[info.Exists('os_family'), info.Exists('missing'), info('missing')]", [True, False, None]),
        ("(info.Add('Mine', 5), info.Update(), [info.Key(info.Count), info('mine')])", ["Mine", "5"]),
        ("[info.Exists('APP_Version'), each(info).length == info.Count]", [True, True]),
        ("info.Save(5)", TYPE_MISMATCH),
    ], SETUP)


def test_stored_form(app):
    def record(text):
        return struct.pack("<HI", 8, 2 * len(text) + 2) + (text + "\0").encode("utf-16-le")

    pairs, answered, _ = evaluate(app, ["pairs()", "hex(info.Item())", "info.Save('saved')"], SETUP)
    stored = b"\0" + b"".join(record(name) + record(value) for name, value in pairs) + b"\xff\xff"
    assert bytes.fromhex(answered) == stored
    assert (app.path / "saved").read_bytes() == stored
