#!/usr/bin/env python3
"""tarvo-report against a print server that is not there: commands and files that say what one says."""
import os
import re
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

REPORT = os.environ["TARVO_REPORT"]

LPSTAT = """#!/bin/sh
case "$*" in
  -d) echo "system default destination: label" ;;
  -r) cat "$(dirname "$0")/running" ;;
  "-W all -o label")
    echo "label-8                 Hans Im Glück     1024   Sat Nov 21 07:00:00 2026" ;;
  "-o label") echo "label-8 Hans Im Glück 1024 Sat Nov 21 07:00:00 2026" ;;
  *label* | *LABEL*) echo "printer label is idle."
    echo "	Offer for \\"Acme\\" (42 pages): no paper, GRETCHEN"
    echo "device for label: ipp://bob:hunter2@192.0.2.7/print?key=4711" ;;
  *) echo 'lpstat: Invalid destination name in list "other".' >&2; exit 1 ;;
esac
"""
LPOPTIONS = """#!/bin/sh
[ "$2" = label ] || { echo "lpoptions: Unable to get PPD file for http://bob:hunter2@desk." >&2; exit 0; }
echo "PaperType/Paper: *LabelGaps LabelMark Continue Normal"
"""
TSPLVIEW = """#!/bin/sh
echo "$1 $2: $(cat)"
i=0; while [ $i -lt 300 ]; do i=$((i + 1)); echo "command $i"; done
exit $(cat "$(dirname "$0")/status")
"""

# As CUPS 2.4 writes it. Job 7 is found by its line "Queued on", job 8 in the queue alone; 9 is of
# another queue.
LOG = r"""I [21/Nov/2026:07:00:00 +0000] [Job 7] Queued on "label" by "gretchen".
D [21/Nov/2026:07:00:00 +0000] [Job 7] argv[2]="gretchen"
D [21/Nov/2026:07:00:00 +0000] [Job 7] argv[3]="Offer for "Acme" (42 pages)"
D [21/Nov/2026:07:00:00 +0000] [Job 7] argv[5]="Brightness=4 noMirrorImage media=A4 job-uuid=urn:uuid:e6687942 job-originating-host-name=desk4.example job-name=Offer"
D [21/Nov/2026:07:00:00 +0000] [Job 7] envp[12]="USER=gretchen"
D [21/Nov/2026:07:00:00 +0000] [Job 7] envp[21]="DEVICE_URI=ipp://bob:hunter2@192.0.2.7/print"
D [21/Nov/2026:07:00:00 +0000] [Job 7] Opening ipp://bob:hunter2@192.0.2.7/print?key=4711 for gretchen
D [21/Nov/2026:07:00:00 +0000] [Job 7] title is Offer for "Acme" (42 pages), gretchens are words
E [21/Nov/2026:07:00:01 +0000] [Job 7] Unsupported bits per pixel : 1 ! Requires 8 bits per pixel!
E [21/Nov/2026:07:00:02 +0000] [Job 8] Job stopped due to filter errors; please consult the log.
I [21/Nov/2026:07:00:03 +0000] [Job 9] Queued on "other" by "zacharias".
E [21/Nov/2026:07:00:03 +0000] [Job 9] nobody's business
E [21/Nov/2026:07:00:04 +0000] [Client 4] Returning IPP client-error-document-format-not-supported for Send-Document (ipp://localhost:631/printers/label) from desk4.example
E [21/Nov/2026:07:00:04 +0000] label: File "/usr/lib/cups/filter/rastertotarvo" not available: No such file or directory
E [21/Nov/2026:07:00:04 +0000] other: File "nobody's business" not available: No such file or directory
E [21/Nov/2026:07:00:04 +0000] [Client 5] Returning IPP client-error-not-found for Send-Document (ipp://localhost:631/printers/label2) from desk7.example
D [21/Nov/2026:07:00:04 +0000] [Client 6] Accepted from desk8.example:50000 (IPv4)
D [21/Nov/2026:07:00:04 +0000] [Client 6] Returning IPP successful-ok for Get-Jobs (no URI) from desk9.example.
E [21/Nov/2026:07:00:04 +0000] [Client 6] Returning IPP client-error-not-possible for Print-Job (ipp://localhost:631/printers/label) from localhost.
E [21/Nov/2026:07:00:04 +0000] [Client 6] Unsupported document-format "application/x-desk7".
"""
SECRETS = ("gretchen\"", "by gretchen", "hans", "zacharias", "Acme", "Offer", "hunter2", "bob", "4711",
           "desk4", "e6687942", "nobody's business")


class ReportTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="tarvo-report-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        os.mkdir(self.path("bin"))
        os.mkdir(self.path("temporary"))
        for name, script in (("lpstat", LPSTAT), ("lpoptions", LPOPTIONS), ("tsplview", TSPLVIEW)):
            self.write("bin/" + name, script)
            os.chmod(self.path("bin/" + name), 0o755)
        self.write("bin/running", "scheduler is running\n")
        self.write("bin/status", "0")
        self.write("log", LOG)
        self.write("ppd", f'*PPD-Adobe: "4.3"\n*tarvoFilterOutputFile: "{self.path("tarvo")}"\n')

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as file:
            file.write(text)

    def run_report(self, *arguments):
        return subprocess.run(
            ["bash", REPORT, *arguments], text=True, capture_output=True, cwd=self.folder, timeout=100,
            env=dict(os.environ, PATH=self.path("bin") + ":" + os.environ["PATH"],
                     TMPDIR=self.path("temporary")), umask=0)

    def report(self, *arguments):
        """Runs it with this folder's log and model. What it says, and the report."""
        ran = self.run_report("--log", self.path("log"), "--ppd", self.path("ppd"),
                              "--out", self.path("report"), *arguments)
        self.assertEqual((ran.returncode, ran.stderr), (0, ""))
        return ran.stdout, self.read("report")

    def read(self, name):
        with open(self.path(name), encoding="utf-8") as file:
            return file.read()

    def install_filters(self, *names):
        """Where cups-config says they are."""
        self.write("bin/cups-config", f"#!/bin/sh\necho {self.folder}\n")
        os.chmod(self.path("bin/cups-config"), 0o755)
        os.mkdir(self.path("filter"))
        for name in names:
            self.write("filter/" + name, "#!/bin/sh\necho its version\n\n")
            os.chmod(self.path("filter/" + name), 0o755)

    def assert_refused(self, ran, reason):
        """It ends with a message and a status, and leaves nothing."""
        self.assertEqual(ran.returncode, 2, ran.stdout)
        self.assertIn(reason, ran.stderr)
        self.assert_nothing_is_left()

    def assert_nothing_is_left(self):
        """No temporary files, and no report that is not whole."""
        self.assertEqual(os.listdir(self.path("temporary")), [])
        self.assertEqual([name for name in os.listdir(self.folder) if name.startswith((".", "tarvo-"))], [])

    def hidden(self, *lines):
        """What becomes of messages of job 7."""
        head = "D [21/Nov/2026:07:00:02 +0000] [Job 7] "
        self.write("log", LOG + "".join(head + line + "\n" for line in lines))
        self.report("label")
        shown = self.section(self.read("report"), "Log")[-len(lines):]
        os.remove(self.path("report"))
        self.assertEqual([line[:len(head)] for line in shown], [head] * len(lines))
        return [line[len(head):] for line in shown]

    def section(self, report, name):
        return report.partition(f"== {name} ==\n\n")[2].partition("\n== ")[0].strip().splitlines()

    def test_the_log_is_that_of_the_queue_without_names(self):
        said, report = self.report("label")
        lines = [line.partition("+0000] ")[2] for line in self.section(report, "Log")]
        self.assertEqual(lines, [
            '[Job 7] Queued on "label" by (hidden).',
            "[Job 7] argv[2]=(hidden)",
            "[Job 7] argv[3]=(hidden)",
            "[Job 7] argv[5]= Brightness=4 noMirrorImage media=A4 (others hidden)",
            "[Job 7] Opening ipp://(hidden)@192.0.2.7/print?(hidden) for (hidden)",
            "[Job 7] title is (hidden), gretchens are words",
            "[Job 7] Unsupported bits per pixel : 1 ! Requires 8 bits per pixel!",
            "[Job 8] Job stopped due to filter errors; please consult the log.",
            "[Client 4] Returning IPP client-error-document-format-not-supported for Send-Document "
            "(ipp://localhost:631/printers/label) from (hidden)",
            'label: File "/usr/lib/cups/filter/rastertotarvo" not available: No such file or directory',
            "[Client 6] Returning IPP client-error-not-possible for Print-Job "
            "(ipp://localhost:631/printers/label) from (hidden)",
            '[Client 6] Unsupported document-format "application/x-(hidden)".'])
        self.assertIn("the log: 12 lines about the queue", said)

    def test_nothing_secret_is_anywhere_in_the_report(self):
        said, report = self.report("label")
        for secret in SECRETS:
            self.assertNotIn(secret, report + said)
        self.assertIn("device for label: ipp://(hidden)@192.0.2.7/print?(hidden)", report)
        self.assertIn("Jobs that are not finished: 1", report)

    def test_only_the_last_lines_of_the_log_are_taken(self):
        _, report = self.report("--lines", "2", "label")
        self.assertEqual([word in line for word, line in
                          zip(("from (hidden)", "[Client 6]"), self.section(report, "Log"))], [True] * 2)
        self.assertEqual(len(self.section(report, "Log")), 2)

    def test_the_newest_recording_is_listed_and_long_lists_are_cut(self):
        for name in ("tarvo-20261121070000.bin", "tarvo-20261121065959.bin", "tarvo.bin"):
            self.write(name, "x, of Gretchen")
        said, report = self.report("label")
        newest = self.path("tarvo-20261121070000.bin")
        self.assertIn(f"  read      the last recorded stream: {newest}", said)
        lines = self.section(report, "Recorded stream")
        # The file, 301 lines of which 80 and 40 are kept, and what was left out.
        self.assertEqual(lines[1], "--list -: x, of (hidden)")
        self.assertEqual(lines[80:83], ["command 79", "... 181 lines left out ...", "command 261"])
        self.assertEqual((len(lines), lines[-1]), (1 + 80 + 1 + 40, "command 300"))

    def test_the_default_queue_is_taken_where_none_is_named(self):
        self.assertIn('About the queue "label":', self.report()[0])

    # A print server that hangs does not hang the report.
    def test_what_is_asked_has_a_time_to_answer_in(self):
        self.write("tarvo-20261121070000.bin", "x")
        self.write("bin/timeout", f"""#!/bin/sh
echo "$@" >>{self.path('timed')}
exec {shutil.which('timeout')} "$@"
""")
        os.chmod(self.path("bin/timeout"), 0o755)
        self.report()
        timed = self.read("timed")
        for program in ("lpstat -d", "lpstat -p", "lpstat -W", "lpstat -o", "lpoptions", "gs", "dpkg-query",
                        "tsplview", "dd"):
            with self.subTest(program):
                self.assertRegex(timed, rf"(?m)^(--foreground )?15 {program}( |$)")

    def test_there_is_no_default_queue(self):
        self.write("bin/lpstat", "#!/bin/sh\necho no system default destination\n")
        self.assert_refused(self.run_report(), 'there is no default queue; name one of those that "lpstat -e"')

    # A status says so as well as words do.
    def test_a_program_that_fails(self):
        for program, what in (("lpstat", "the queue's state"), ("lpoptions", "the queue's options")):
            self.write("bin/" + program, "#!/bin/sh\necho some trouble; exit 3\n")
            said, report = self.report("label")
            self.assertIn(f"  not read  {what}: some trouble\n", said)
            os.remove(self.path("report"))

    def test_what_is_missing_is_said(self):
        for name in ("log", "ppd"):
            os.remove(self.path(name))
        self.write("bin/running", "scheduler is not running\n")
        said, report = self.report("other")
        for missing, why in (("the queue's state", 'lpstat: Invalid destination name in list "other".'),
                             ("the queue's options", "lpoptions: Unable to get PPD file for "
                              "http://(hidden)@desk."),
                             ("the log", f"there is no {self.path('log')}, or it may only be seen as root"),
                             ("a recorded stream", "there is none"),
                             ("the queue's model", f"there is no {self.path('ppd')}")):
            self.assertIn(f"  not read  {missing}: {why}", said)
        self.assertTrue(report.endswith(said.partition("Written to")[0]))
        self.assertEqual(self.section(report, "Recorded stream"),
                         ["There is none, or it may only be seen as root."])

    def test_a_queue_that_is_not_there(self):
        self.assert_refused(self.run_report("other"), 'there is no queue "other"; "lpstat -e" lists')

    def test_a_queue_in_capital_letters_is_the_same(self):
        said, report = self.report("LABEL")
        self.assertIn('About the queue "label":', said)
        self.assertEqual(len(self.section(report, "Log")), 12)

    def test_each_part_says_what_it_is_for(self):
        self.write("tarvo-20261121070000.bin", "x")
        self.write("origin_1.bmp", "x")
        self.write("dithered_1.bmp", "x")
        os.mkdir(self.path("origin_2.bmp"))
        self.write("origin_2.bmp/origin_3.bmp", "x")
        self.install_filters("rastertotarvo")
        with open("/etc/os-release", encoding="utf-8") as file:
            system = re.search(r'^PRETTY_NAME="?([^"\n]*)', file.read(), re.M)[1]
        said, report = self.report("label")
        for part, words in (("Versions", "printer-driver-tarvo"), ("Versions", "libcups2"),
                            ("Versions", "Ghostscript "), ("Versions", "rastertotarvo: "),
                            ("Versions", "its version"),
                            ("Versions", os.uname().release), ("Versions", system), ("State", "printer label is idle."),
                            ("State", "Jobs that are not finished: 1"),
                            ("Options", "PaperType/Paper: *LabelGaps"),
                            ("Disk", "Mounted on"),
                            ("Disk", f"3 pictures of pages and recordings in {self.folder}"),
                            ("The queue's model", '*PPD-Adobe: "4.3"'),
                            ("What was read", "  read      the queue's options")):
            with self.subTest(part=part, words=words):
                self.assertIn(words, "\n".join(self.section(report, part)))
        self.assertNotIn("Filesystem", report)  # it may be another computer's
        for read in ("versions", "the queue's state", "the queue's options", "the log: 12 lines",
                     "the last recorded stream: ", "the queue's model"):
            self.assertIn("  read      " + read, said)
        self.assertNotIn("not read", said)

    def test_a_stream_that_is_broken_is_listed_and_one_that_cannot_be_is_said(self):
        self.write("tarvo-20261121070000.bin", "x")
        for status, outcome in (("1", "read      the last recorded stream: "),
                                ("2", "not read  the last recorded stream: command 300")):
            with self.subTest(status=status):
                self.write("bin/status", status)
                said, report = self.report("label")
                self.assertIn(outcome, said)
                self.assertIn("command 300", report)
                os.remove(self.path("report"))

    # As cups-files.conf names it, and not a file at all.
    def test_the_log_is_looked_for_where_cups_writes_it(self):
        self.install_filters()
        for setting, outcome in ((f"ErrorLog {self.path('log')}", "read      the log: 12 lines"),
                                 (f"ErrorLog /none\n  ErrorLog {self.path('log')}",
                                  "read      the log: 12 lines"),
                                 ("ErrorLog syslog", "not read  the log: CUPS writes it to syslog: add"),
                                 ("ErrorLog stderr", "not read  the log: CUPS writes it to stderr")):
            with self.subTest(setting=setting):
                self.write("cups-files.conf", setting + "\n")
                ran = self.run_report("--ppd", self.path("ppd"), "--out", self.path("report"), "label")
                self.assertIn(outcome, ran.stdout)
                os.remove(self.path("report"))

    def test_a_log_without_a_word_of_the_queue(self):
        self.write("log", "I [21/Nov/2026:07:00:03 +0000] [Job 9] Queued on \"other\" by \"zacharias\".\n")
        said, report = self.report("label")
        self.assertIn('the log: nothing about the queue. "cupsctl --debug-logging"', said)
        self.assertEqual(self.section(report, "Log"), ["Nothing about the queue."])

    # What is nobody's business

    def test_names_are_hidden_however_short_and_in_either_case(self):
        self.assertEqual(self.hidden(
            'Queued on "label" by "jo".', 'Queued on "label" by "Q".', 'Queued on "label" by "42".',
            # Of the log's own words, and of the queue's name.
            'Queued on "label" by "Nov".', 'Queued on "label" by "Label".', "in nov, on label and Label",
            # Of another name's words.
            'argv[3]="jo and the whale"', "jo and the whale; jo and",
            'argv[2]="Ångström"', 'argv[3]="-"',
            "for Gretchen, GRETCHEN and gretchen's gretchen_2, not for gretchens",
            "jo and JO, in /home/jo/x and jo@host, jo2; not in job, banjo, éjo, joé",
            "of q and Q: quite", "page 42 of 142, 42nd, 4 and 2",
            "of hans im glück and HANS IM GLÜCK", "ÅNGSTRÖM, ångström, Öngström; 5 - 3",
            r'argv[2]="b\\o \"x\""', r'title=\"Offer for \"Acme\" (42 pages)\" of b\\O \"X\", b\o "x"'), [
            'Queued on "label" by (hidden).', 'Queued on "label" by (hidden).',
            'Queued on "label" by (hidden).', 'Queued on "label" by (hidden).',
            'Queued on "label" by (hidden).', "in (hidden), on label and Label",
            "argv[3]=(hidden)", "(hidden); (hidden) and", "argv[2]=(hidden)", "argv[3]=(hidden)",
            "for (hidden), (hidden) and (hidden)'s (hidden)_2, not for gretchens",
            "(hidden) and (hidden), in /home/(hidden)/x and (hidden)@host, (hidden)2; not in job, banjo, éjo, joé",
            "of (hidden) and (hidden): quite", "page (hidden) of 142, (hidden)nd, 4 and 2",
            "of (hidden) and (hidden)", "(hidden), (hidden), Öngström; 5 - 3",
            "argv[2]=(hidden)", r'title=\"(hidden)\" of (hidden), (hidden)'])

    def test_names_are_hidden_outside_of_the_log(self):
        _, report = self.report("label")
        self.assertEqual(self.section(report, "State")[:2],
                         ["printer label is idle.", "\t(hidden): no paper, (hidden)"])

    def test_names_are_hidden_in_paths(self):
        os.mkdir(self.path("Gretchen"))
        self.write("ppd", f'*tarvoFilterOutputFile: "{self.path("Gretchen/tarvo")}"\n')
        self.write("Gretchen/tarvo-20261121070000.bin", "x")
        said, report = self.report("label")
        self.assertNotIn("Gretchen", said)
        # The model alone, which is the owner's of the queue, is shown as it is.
        self.assertNotIn("Gretchen", report.replace("\n".join(self.section(report, "The queue's model")), ""))
        for part, words in (("Recorded stream", "/(hidden)/tarvo-20261121070000.bin, 1 bytes"),
                            ("Disk", "1 pictures of pages and recordings in "),
                            ("What was read", "the last recorded stream: ")):
            self.assertIn(words, "\n".join(self.section(report, part)))
        os.remove(self.path("report"))
        os.rename(self.path("log"), self.path("Gretchen/log"))
        os.mkdir(self.path("Gretchen/ppd"))
        ran = self.run_report("--log", self.path("Gretchen/log"), "--ppd", self.path("Gretchen/ppd"),
                              "--out", self.path("report"), "label")
        self.assertIn(f"  not read  the queue's model: {self.folder}/(hidden)/ppd is no file", ran.stdout)
        self.assertIn(f"Not read: {self.folder}/(hidden)/ppd is no file", self.read("report"))

    # Of an address that is none of the queue's, and of this machine.
    def test_host_names_are_hidden(self):
        self.write("bin/uname", f"""#!/bin/sh
[ "$*" != -n ] || exec cat {self.path('bin/node')}
exec {shutil.which('uname')} "$@"
""")
        os.chmod(self.path("bin/uname"), 0o755)
        self.write("bin/node", "Here.example\n")
        self.assertEqual(self.hidden(
            'argv[5]="job-originating-host-name=Desk5.example"',
            'argv[5]="job-originating-host-name=192.0.2.77"',
            'argv[5]="job-originating-host-name=localhost"', 'argv[5]="job-originating-host-name=127.0.0.1"',
            "desk4.example, DESK4 and 4desk at Desk5 or desk5.example:631, localhost, ipp://localhost:631/",
            "there, here or here.EXAMPLE; desk7 of another queue, desk8.example, Desk9.example", "from 192.0.2.77, not from 192 or 127.0.0.1"), [
            *["argv[5]= (others hidden)"] * 4,
            "(hidden), (hidden) and 4desk at (hidden) or (hidden):631, localhost, ipp://localhost:631/",
            "there, (hidden) or (hidden); (hidden) of another queue, (hidden), (hidden)", "from (hidden), not from 192 or 127.0.0.1"])
        # A machine's name may be one that says nothing.
        for node in ("LABEL", "Localhost"):
            self.write("bin/node", node + "\n")
            self.assertEqual(self.hidden("label on localhost"), ["label on localhost"])

    def test_attributes_of_people_are_hidden_and_what_they_say_is_too(self):
        self.assertEqual(self.hidden(
            'requesting-user-name="Uncle Bob" copies=1', "Job-Name=A long offer copies=2 x",
            "document-name-supplied (nameWithoutLanguage) = secret plan.pdf",
            "job-originating-user-name='aunt mary', and more", "job-owner: cousin",
            r'job-name=\"A \\ title\", and', r'document-name=A\\ file\\ copies=3 copies=4', "A file copies=3",
            "by uncle bob, A LONG OFFER, Secret Plan.pdf, Aunt Mary, cousin"), [
            "requesting-user-name=(hidden) copies=1", "Job-Name=(hidden) copies=2 x",
            "document-name-supplied (nameWithoutLanguage) = (hidden)",
            "job-originating-user-name=(hidden), and more", "job-owner: (hidden)",
            "job-name=(hidden), and", "document-name=(hidden) copies=4", "(hidden)",
            "by (hidden), (hidden), (hidden), (hidden), (hidden)"])

    def test_of_a_jobs_options_only_those_of_printing_are_kept(self):
        self.assertEqual(self.hidden(
            r'argv[5]="copies=2 job-name=\'x Brightness=Acme copies=3\' noMirrorImage media=A4"',
            # As CUPS writes a title with blanks, and then its log.
            r'argv[5]="document-name-supplied=a\\ Darkness=7\\ \\\"copies=9 collate=true note=\"ppi=1 2\"'
            r' ppi=203"',
            'argv[5]="PageSize=Custom.50x30mm media=/home/x copies=a@b job-password=hunter2"'), [
            "argv[5]= copies=2 noMirrorImage media=A4 (others hidden)",
            "argv[5]= collate=true ppi=203 (others hidden)",
            "argv[5]= PageSize=Custom.50x30mm (others hidden)"])

    def test_what_looks_like_a_password_is_hidden(self):
        self.assertEqual(self.hidden(
            "job-password=hunter2, next", 'Password: "hunter2 and more" was refused', "PASSWD = hunter2;",
            r"password=\"hunter2 \\ and more\" was", "password='hunter2 and more' was", 'pass, "word" kept',
            "smb://work;bob:hun@t/er2@host/q", "ipp://host/?pin=hunter2 and", "pwd='hunter2' pin: hunter2",
            "api_key=hunter2 x", "the password was hunter2", 'wrong passphrase "hunter2"',
            "Authorization: Basic aHVudGVyMg==", "sent Bearer hunter2", "auth-info=bob,hunter2 x",
            "Cookie: hunter2=hunter2 hunter2", "token=hunter2", "client-secret=hun\"ter)2",
            "keyword=kept, a spin: kept, compassion kept, monkeys: kept"), [
            "job-password=(hidden) next", "Password: (hidden) was refused", "PASSWD = (hidden)",
            "password=(hidden) was", "password=(hidden) was", 'pass, "word" kept',
            "smb://(hidden)@host/q", "ipp://host/?(hidden) and", "pwd=(hidden) pin: (hidden)",
            "api_key=(hidden) x", "the password was (hidden)", "wrong passphrase (hidden)",
            "Authorization: (hidden)", "sent Bearer (hidden)", "auth-info=(hidden) x",
            "Cookie: (hidden)", "token=(hidden)", "client-secret=(hidden)",
            "keyword=kept, a spin: kept, compassion kept, monkeys: kept"])

    def test_passwords_are_hidden_in_the_model_too(self):
        self.write("ppd", '*PPD-Adobe: "4.3"\n*Password: "hunter2"\n*Uri: "ipp://bob:hunter2@host/?k=1"\n')
        _, report = self.report("label")
        self.assertEqual(self.section(report, "The queue's model"),
                         ['*PPD-Adobe: "4.3"', "*Password: (hidden)", '*Uri: "ipp://(hidden)@host/?(hidden)"'])

    def test_whose_the_filters_are_is_said_by_number(self):
        self.install_filters("rastertotarvo", "imagetopicture")
        filters = [line.rpartition("/")[2] for line in self.section(self.report("label")[1], "Versions")
                   if "/filter/" in line]
        mine = f"-rwxr-xr-x, user {os.geteuid()}, group {os.getegid()}"
        self.assertEqual(filters, [f"rastertotarvo: 28 bytes, {mine}", "rastertoaligned: missing",
                                   f"imagetopicture: 28 bytes, {mine}", "picturetolayout: missing"])

    # What others may have planted

    def test_the_report_is_for_its_owner_alone(self):
        self.report("label")
        self.assertEqual(stat.S_IMODE(os.stat(self.path("report")).st_mode), 0o600)
        self.assert_nothing_is_left()

    # While it is gathered, too.
    def test_what_it_keeps_meanwhile_is_its_owners_alone(self):
        self.write("bin/lpoptions", f"""#!/bin/sh
find {self.folder} -name '.tarvo-report-*' -printf '%m ' -o -path '*/temporary/*' -printf '%m ' >{self.path('modes')}
""")
        self.report("label")
        self.assertEqual(set(self.read("modes").split()), {"600", "700"})

    def test_a_report_goes_through_no_link(self):
        self.write("mine", "mine")
        self.write("bin/lpoptions", f"#!/bin/sh\necho >{self.path('asked')}\n")
        for target in ("mine", "nothing", "temporary", "report"):
            with self.subTest(target=target):
                os.symlink(self.path(target), self.path("report"))
                self.assert_refused(self.run_report("--out", self.path("report"), "label"),
                                    f"can't write {self.path('report')}: it is there already")
                self.assertFalse(os.path.exists(self.path("nothing")))
                self.assertTrue(os.path.islink(self.path("report")))
                os.unlink(self.path("report"))
        self.assertEqual(self.read("mine"), "mine")
        # Nothing was gathered in vain.
        self.assertFalse(os.path.exists(self.path("asked")))

    # Between the look and the writing.
    def test_nor_through_one_that_appears_meanwhile(self):
        self.write("mine", "mine")
        for plant in (f"ln -s {self.path('mine')}", f"ln -s {self.path('nothing')}", f"ln {self.path('mine')}",
                      f"ln -s {self.path('temporary')}", "mkfifo", "mkdir"):
            with self.subTest(plant=plant):
                self.write("bin/lpoptions", f"#!/bin/sh\n{plant} {self.path('report')}\n")
                self.assert_refused(self.run_report("--out", self.path("report"), "label"),
                                    "it is there already")
                self.assertEqual(self.read("mine"), "mine")
                self.assertFalse(os.path.exists(self.path("nothing")))
                subprocess.run(["rm", "-r", self.path("report")], check=True)

    def test_links_are_not_followed_to_what_it_gathers(self):
        self.write("secret", "nobody's business\n")
        for name, what in (("log", "the log"), ("ppd", "the queue's model")):
            with self.subTest(name):
                kept = self.read(name)
                os.remove(self.path(name))
                os.symlink(self.path("secret"), self.path(name))
                said, report = self.report("label")
                self.assertIn(f"  not read  {what}: {self.path(name)} is a link, which is not followed", said)
                self.assertIn(f"Not read: {self.path(name)} is a link", report)
                self.assertNotIn("business", report)
                os.remove(self.path("report"))
                os.remove(self.path(name))
                self.write(name, kept)

    def test_only_files_that_are_recordings_are_listed(self):
        self.write("secret", "nobody's business\n")
        self.write("tarvo-20261121070000.bin", "a recording")
        os.symlink(self.path("secret"), self.path("tarvo-20261121070001.bin"))
        os.link(self.path("secret"), self.path("tarvo-20261121070002.bin"))
        os.mkfifo(self.path("tarvo-20261121070003.bin"))
        os.mkdir(self.path("tarvo-20261121070004.bin"))
        _, report = self.report("label")
        self.assertIn("--list -: a recording", report)
        self.assertNotIn("business", report)

    # Where it was a file a moment ago.
    def test_what_has_become_a_link_or_a_pipe_is_not_read(self):
        self.write("secret", "nobody's business\n")
        for plant in (f"ln -s {self.path('secret')}", "mkfifo"):
            with self.subTest(plant=plant):
                self.write("tarvo-20261121070000.bin", "a recording")
                # stat is asked last.
                self.write("bin/stat", f"""#!/bin/sh
{shutil.which('stat')} "$@"
case "$*" in *,*bin) rm -f {self.path('tarvo-20261121070000.bin')}
  {plant} {self.path('tarvo-20261121070000.bin')};; esac
""")
                os.chmod(self.path("bin/stat"), 0o755)
                _, report = self.report("label")
                self.assertIn("== Recorded stream ==", report)
                self.assertIn("--list -: \n", report)
                self.assertNotIn("business", report)
                os.remove(self.path("report"))
                os.remove(self.path("tarvo-20261121070000.bin"))

    def test_a_pipe_in_place_of_a_file_does_not_hold_it_up(self):
        os.remove(self.path("log"))
        os.mkfifo(self.path("log"))
        self.assertIn(f"  not read  the log: {self.path('log')} is no file", self.report("label")[0])

    def test_nothing_is_left_when_it_is_ended(self):
        self.write("bin/lpoptions", f"#!/bin/sh\necho >{self.path('there')}; sleep 20\n")
        process = subprocess.Popen(
            ["bash", REPORT, "--out", self.path("report"), "label"], stdout=subprocess.DEVNULL,
            env=dict(os.environ, PATH=self.path("bin") + ":" + os.environ["PATH"],
                     TMPDIR=self.path("temporary")), start_new_session=True)
        while not os.path.exists(self.path("there")):
            self.assertIsNone(process.poll())
            time.sleep(0.02)
        os.killpg(process.pid, signal.SIGINT)
        self.assertEqual(process.wait(60), 2)
        self.assertFalse(os.path.exists(self.path("report")))
        self.assert_nothing_is_left()

    @unittest.skipIf(os.geteuid() == 0, "root may read everything")
    def test_what_may_not_be_read_is_said(self):
        os.chmod(self.path("log"), 0)
        self.assertIn("may only be read as root", self.report("label")[0])

    def test_no_file_is_overwritten(self):
        self.write("report", "mine")
        self.write("bin/lpoptions", f"#!/bin/sh\necho >{self.path('asked')}\n")
        self.assert_refused(self.run_report("--out", self.path("report"), "label"), "it is there already")
        self.assertEqual(self.read("report"), "mine")
        self.assertFalse(os.path.exists(self.path("asked")), "it was gathered in vain")

    def test_a_folder_that_cannot_be_written_into(self):
        self.assert_refused(self.run_report("--out", self.path("none/report"), "label"),
                            f"can't write {self.path('none/report')}; --out names another file.")

    def test_its_name_is_that_of_the_queue(self):
        ran = self.run_report("--log", self.path("log"), "label")
        self.assertIn("Written to tarvo-report-label.txt. ", ran.stdout)
        self.assertIn("== What was read ==", self.read("tarvo-report-label.txt"))

    def test_wrong_usage(self):
        for arguments, reason in ((["--nothing"], 'there is no "--nothing"'),
                                  (["--out"], "--out needs a value"),
                                  (["a", "b"], "one queue at a time"),
                                  (["../etc"], "is no name of a queue"),
                                  (["--lines", "x", "label"], "--lines needs a number")):
            with self.subTest(arguments):
                ran = self.run_report(*arguments)
                self.assertEqual(ran.returncode, 2)
                self.assertIn(reason, ran.stderr)
                self.assertNotIn("tarvo-report-", str(os.listdir(self.folder)))

    def test_it_can_be_run(self):
        self.assertTrue(os.stat(REPORT).st_mode & stat.S_IXUSR)


if __name__ == "__main__":
    unittest.main()
