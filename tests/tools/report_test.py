#!/usr/bin/env python3
"""tarvo-report against a print server that is not there: commands and files that say what one says."""
import os
import stat
import subprocess
import tempfile
import unittest

REPORT = os.environ["TARVO_REPORT"]

LPSTAT = """#!/bin/sh
case "$*" in
  -d) echo "system default destination: label" ;;
  "-W all -o label") echo "label-7 gretchen 1024 today"; echo "label-8 hans 1024 today" ;;
  "-o label") echo "label-8 hans 1024 today" ;;
  *label*) echo "printer label is idle."
    echo "device for label: ipp://bob:hunter2@192.0.2.7/print?key=4711" ;;
  *) echo 'lpstat: Invalid destination name in list "other".' >&2; exit 1 ;;
esac
"""
LPOPTIONS = """#!/bin/sh
[ "$2" = label ] || { echo "lpoptions: Unknown printer or class." >&2; exit 1; }
echo "PaperType/Paper: *LabelGaps LabelMark Continue Normal"
"""
TSPLVIEW = """#!/bin/sh
echo "listed $2"
i=0; while [ $i -lt 300 ]; do i=$((i + 1)); echo "command $i"; done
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
E [21/Nov/2026:07:00:04 +0000] [Client 5] Returning IPP client-error-not-found for Send-Document (ipp://localhost:631/printers/label2) from desk4.example
"""
SECRETS = ("gretchen\"", "by gretchen", "hans", "zacharias", "Acme", "Offer", "hunter2", "bob", "4711",
           "desk4", "e6687942", "nobody's business")


class ReportTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="tarvo-report-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        os.mkdir(self.path("bin"))
        for name, script in (("lpstat", LPSTAT), ("lpoptions", LPOPTIONS), ("tsplview", TSPLVIEW)):
            self.write("bin/" + name, script)
            os.chmod(self.path("bin/" + name), 0o755)
        self.write("log", LOG)
        self.write("ppd", f'*PPD-Adobe: "4.3"\n*tarvoFilterOutputFile: "{self.path("tarvo")}"\n')

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as file:
            file.write(text)

    def run_report(self, *arguments):
        return subprocess.run(
            ["bash", REPORT, *arguments], text=True, capture_output=True, cwd=self.folder, timeout=20,
            env=dict(os.environ, PATH=self.path("bin") + ":" + os.environ["PATH"]))

    def report(self, *arguments):
        """Runs it with this folder's log and model. What it says, and the report."""
        ran = self.run_report("--log", self.path("log"), "--ppd", self.path("ppd"),
                              "--out", self.path("report"), *arguments)
        self.assertEqual((ran.returncode, ran.stderr), (0, ""))
        with open(self.path("report"), encoding="utf-8") as file:
            return ran.stdout, file.read()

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
            'label: File "/usr/lib/cups/filter/rastertotarvo" not available: No such file or directory'])
        self.assertIn("the log: 10 lines about the queue", said)

    def test_nothing_secret_is_anywhere_in_the_report(self):
        said, report = self.report("label")
        for secret in SECRETS:
            self.assertNotIn(secret, report + said)
        self.assertIn("device for label: ipp://(hidden)@192.0.2.7/print?(hidden)", report)
        self.assertIn("Jobs that are not finished: 1", report)

    def test_only_the_last_lines_of_the_log_are_taken(self):
        _, report = self.report("--lines", "2", "label")
        self.assertEqual([word in line for word, line in
                          zip(("[Client 4]", "label: File"), self.section(report, "Log"))], [True] * 2)
        self.assertEqual(len(self.section(report, "Log")), 2)

    def test_the_newest_recording_is_listed_and_long_lists_are_cut(self):
        for name in ("tarvo-20261121070000.bin", "tarvo-20261121065959.bin", "tarvo.bin"):
            self.write(name, "x")
        said, report = self.report("label")
        newest = self.path("tarvo-20261121070000.bin")
        self.assertIn(f"  read      the last recorded stream: {newest}", said)
        lines = self.section(report, "Recorded stream")
        # The file, 301 lines of which 80 and 40 are kept, and what was left out.
        self.assertEqual(lines[1], f"listed {newest}")
        self.assertEqual(lines[80:83], ["command 79", "... 181 lines left out ...", "command 261"])
        self.assertEqual((len(lines), lines[-1]), (1 + 80 + 1 + 40, "command 300"))

    def test_the_default_queue_is_taken_where_none_is_named(self):
        self.assertIn('About the queue "label":', self.report()[0])

    def test_what_is_missing_is_said(self):
        os.remove(self.path("log"))
        said, report = self.report("other")
        for missing in ("the queue's state", "the queue's options", "the log", "a recorded stream"):
            self.assertIn(f"  not read  {missing}: ", said)
        self.assertIn('Invalid destination name in list "other"', said)
        self.assertIn("  not read  the log: there is no " + self.path("log"), said)
        self.assertTrue(report.endswith(said.partition("Written to")[0]))

    @unittest.skipIf(os.geteuid() == 0, "root may read everything")
    def test_what_may_not_be_read_is_said(self):
        os.chmod(self.path("log"), 0)
        self.assertIn("may only be read as root", self.report("label")[0])

    def test_no_file_is_overwritten(self):
        self.write("report", "mine")
        ran = self.run_report("--out", self.path("report"), "label")
        self.assertEqual(ran.returncode, 2)
        with open(self.path("report"), encoding="utf-8") as file:
            self.assertEqual(file.read(), "mine")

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
