// Appends a line to what the test reads as "lines".
function print(value) {
    var file = new ActiveXObject("Scripting.FileSystemObject").OpenTextFile("@PRINTED@", 8, true, -1);
    file.Write(value + "\r\n");
    file.Close();
}

// Calls the action, and prints what it threw as "<hex number> <description>", or "no error".
function attempt(action) {
    try {
        action();
    } catch (error) {
        var number = (error.number >>> 0).toString(16).toUpperCase();
        print(error.description ? number + " " + error.description : number);
        return;
    }
    print("no error");
}
