#!/usr/bin/perl
# Checks the user documentation's links: every relative link and picture in README.md and docs/*.md points at a
# file that exists (and, for a link into a page, at one of its headings), and every command in a fenced block of
# README.md names a script of the project that exists and can be run. It uses perl's own modules: the pages are
# read as UTF-8, which needs the perl package beside perl-base (scripts/deps.sh installs it).
#
#   docs_links_test.pl ROOT          checks ROOT's README.md and docs/; exits 1 naming each fault
#   docs_links_test.pl --self-check  checks a small tree made with one fault of each kind, and fails unless each
#                                    is found and the same tree mended passes
use strict;
use warnings;
use File::Basename qw(dirname);
use File::Path qw(make_path);
use File::Spec;
use File::Temp qw(tempdir);
use Cwd qw(abs_path);
use Text::ParseWords qw(shellwords);

# The anchor a heading gets on the project's forge: lower case, punctuation dropped, blanks to hyphens.
sub slug {
    my ($heading) = @_;
    $heading =~ s/`([^`]*)`/$1/g;
    $heading = lc $heading;
    $heading =~ s/^\s+|\s+$//g;
    $heading =~ s/[^\w\- ]//g;
    $heading =~ tr/ /-/;
    return $heading;
}

# The page's lines outside fenced blocks and those inside them, each as [number, text].
sub split_page {
    my ($path) = @_;
    open(my $page, '<:encoding(UTF-8)', $path) or die "$path: $!\n";
    my (@prose, @fenced);
    my $inside = 0;
    while (my $line = <$page>) {
        chomp $line;
        if ($line =~ /^\s{0,3}(```|~~~)/) { $inside = !$inside; next; }
        push @{ $inside ? \@fenced : \@prose }, [ $., $line ];
    }
    close $page;
    return (\@prose, \@fenced);
}

sub anchors {
    my ($path) = @_;
    my (%found, %seen);
    my ($prose) = split_page($path);
    for my $entry (@$prose) {
        next unless $entry->[1] =~ /^\s{0,3}#{1,6}\s+(.*?)\s*#*\s*$/;
        my $base = slug($1);
        my $count = $seen{$base}++ // 0;
        $found{ $count ? "$base-$count" : $base } = 1;
    }
    return \%found;
}

sub relative { my ($path, $root) = @_; return File::Spec->abs2rel($path, $root); }

sub link_faults {
    my ($root, $page) = @_;
    my @faults;
    my ($prose) = split_page($page);
    my $shown = relative($page, $root);
    for my $entry (@$prose) {
        my ($number, $text) = @$entry;
        $text =~ s/`[^`]*`//g;    # code spans hold bytes and commands, not links
        my @targets;
        push @targets, $1 while $text =~ /!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)/g;
        push @targets, $1 if $text =~ /^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$/;
        for my $target (@targets) {
            next if $target =~ /^[a-zA-Z][a-zA-Z0-9+.-]*:/;    # http:, https:, mailto:
            my ($file, $fragment) = split /#/, $target, 2;
            my $destination = length $file ? File::Spec->canonpath(dirname($page) . "/$file") : $page;
            if (!-e $destination) {
                push @faults, "$shown:$number: $target: no file " . relative($destination, $root);
            } elsif (defined $fragment && length $fragment && $destination =~ /\.md$/
                     && !anchors($destination)->{$fragment}) {
                push @faults, "$shown:$number: $target: no heading #$fragment in " . relative($destination, $root);
            }
        }
    }
    return @faults;
}

sub command_faults {
    my ($root, $readme) = @_;
    my @faults;
    my (undef, $fenced) = split_page($readme);
    for my $entry (@$fenced) {
        my ($number, $command) = @$entry;
        $command =~ s/#.*//;
        $command =~ s/^\s+|\s+$//g;
        next unless length $command;
        my @words = shellwords($command);
        shift @words while @words && $words[0] =~ /^[A-Za-z_][A-Za-z0-9_]*=/;    # KV_JOBS=4 scripts/test
        next unless @words;
        my $script = "$root/$words[0]";
        if ($words[0] !~ m{/}) {
            push @faults, "README.md:$number: $command: names no script of the project";
        } elsif (!-f $script) {
            push @faults, "README.md:$number: $command: no script $words[0]";
        } elsif (!-x $script) {
            push @faults, "README.md:$number: $command: $words[0] cannot be run";
        }
    }
    return @faults;
}

sub check {
    my ($root) = @_;
    my $readme = "$root/README.md";
    return ("no README.md") unless -f $readme;
    my @pages = ($readme);
    my @folders = ("$root/docs");
    while (my $folder = shift @folders) {
        next unless opendir(my $dir, $folder);
        for my $name (sort readdir $dir) {
            next if $name =~ /^\./;
            push @folders, "$folder/$name" if -d "$folder/$name";
            push @pages, "$folder/$name" if $name =~ /\.md$/ && -f "$folder/$name";
        }
        closedir $dir;
    }
    my @faults = map { link_faults($root, $_) } @pages;
    return (@faults, command_faults($root, $readme));
}

sub write_file {
    my ($path, $text, $mode) = @_;
    open(my $out, '>', $path) or die "$path: $!\n";
    print $out $text;
    close $out;
    chmod $mode, $path if defined $mode;
}

# A tree with one fault of each kind: each must be found, nothing else, and the same tree mended must pass.
sub self_check {
    my $root = tempdir(CLEANUP => 1);
    make_path("$root/docs/images", "$root/scripts");
    write_file("$root/scripts/run", "#!/bin/sh\n", 0755);
    write_file("$root/scripts/test", "#!/bin/sh\n", 0644);    # not executable
    write_file("$root/docs/images/start.png", "");
    write_file("$root/docs/files.md", "# Files\n\n## The exchange text\n\nBack to the [set-up](../README.md#set-up).\n"
        . "See [MeasureTool](measuretool.md) and [a section](#the-exchange-text).\n"
        . "```\n[not a link](nowhere.md)\n```\n");
    my $readme = "# Program\n\n## Set up\n\n![Start](docs/images/start.png) ![Chart](docs/images/chart.png)\n"
        . "Files: [files](docs/files.md#the-exchange-text), [wrong](docs/files.md#the-cgats-file), "
        . "[site](https://example.org/x.md), `[code](gone.md)`.\n\n"
        . "```\nscripts/run     # builds and starts\nscripts/test\nKV_JOBS=4 scripts/gone\nmake\n```\n";
    write_file("$root/README.md", $readme);
    my %found = map { $_ => 1 } check($root);
    my @expected = ("docs/files.md:6: measuretool.md: no file docs/measuretool.md",
                    "README.md:5: docs/images/chart.png: no file docs/images/chart.png",
                    "README.md:6: docs/files.md#the-cgats-file: no heading #the-cgats-file in docs/files.md",
                    "README.md:10: scripts/test: scripts/test cannot be run",
                    "README.md:11: KV_JOBS=4 scripts/gone: no script scripts/gone",
                    "README.md:12: make: names no script of the project");
    my @missed = grep { !delete $found{$_} } @expected;
    if (@missed || %found) {
        print "The check missed:\n", map({ "  $_\n" } @missed), "and found besides:\n", map({ "  $_\n" } sort keys %found);
        return 1;
    }
    chmod 0755, "$root/scripts/test";
    write_file("$root/docs/measuretool.md", "");
    write_file("$root/docs/images/chart.png", "");
    $readme =~ s/#the-cgats-file/#the-exchange-text/;
    $readme =~ s/KV_JOBS=4 scripts\/gone\nmake\n//;
    write_file("$root/README.md", $readme);
    my @left = check($root);
    if (@left) {
        print "The mended tree still fails:\n", map { "  $_\n" } @left;
        return 1;
    }
    return 0;
}

if (@ARGV == 1 && $ARGV[0] eq '--self-check') { exit self_check(); }
if (@ARGV != 1) { print "usage: docs_links_test.pl ROOT | --self-check\n"; exit 2; }
my @faults = check(abs_path($ARGV[0]));
print "$_\n" for @faults;
exit(@faults ? 1 : 0);
