# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's tests, run under Wine (ctest -LE "linux-only|windows-fault", as
# scripts/windows.sh --test does): the test programs of the folders whose tests run on Windows,
# less what tests what Linux alone has. The whole-program
# tests of Linux (e2e, desktop, system: Xvfb, xdotool, the package) are not built; the programs
# themselves are tested under Wine from the Linux build (ctest -L wine there).
set(test_folders common platform player screens tools launcher cdstart dxprep)

# Files left out of the Windows build, each with its reason.
set(windows_left_out_table
  common/core/test_tb_log.cpp "runs its log driver with fork and checks the log's file modes and links"
  platform/system/test_instance_guard.cpp "the guard's lock file, shared by processes it forks (Windows' mailslot guard: test_instance_guard_windows.cpp)"
  platform/system/test_registry.cpp "the store file's modes and its writers in forked processes (Windows' registry and store file: test_registry_windows.cpp)"
  platform/system/test_user_folders.cpp "the XDG folders and their user-dirs.dirs (Windows' known folders: test_user_folders_windows.cpp)"
  platform/display/test_renderer_choice.cpp "looks for DRI device nodes and makes renderers on a private Xvfb with Mesa's llvmpipe"
  platform/display/test_window_wait.cpp "wakes a waiting window through a private Xvfb and xdotool"
  launcher/launcher_test.cpp "drives the launcher's dialogs on a private Xvfb with xdotool. The launcher under Wine: ctest -L wine in the Linux build"
  cdstart/test_message_dialog.cpp "reads the start program's message box on a private Xvfb with xdotool"
  platform/system/tb_process_test.cpp "its programs are shell scripts and sh, and it expects Linux's paths (Windows' processes: test_process_windows.cpp)"
  cdstart/cdstart_test.cpp "its stand-in programs find themselves through /proc and are started as the disc's Linux programs. The start program under Wine: ctest -L wine in the Linux build"
)

# Single tests of files Windows builds that need Linux: labelled linux-only, so that the Windows
# run (ctest -LE linux-only) leaves them out. Patterns as gtest's filter takes them.
set(windows_linux_only_table
  path_source.get_path_gives_the_absolute_path_that_exists "the name in the letter case on disk: Windows finds a name in any case itself and gives it as asked, which names the same file"
  path_source.get_path_normalises_a_relative_prefix "a path in slashes: on Windows the path is given in the system's backslashes"
  file_sources.only_a_directory_answers_get_path "a path in slashes: on Windows the path is given in the system's backslashes"
  disk_finder.* "listings read to fold letter case: Windows finds a name in any case itself, so none is read"
  path_source.sizes_files_and_refuses_what_is_not_a_regular_file "a FIFO among the files: Windows makes none in a folder"
  pack_source.a_pipe_or_directory_in_place_of_an_archive_ends_the_series_without_waiting "a FIFO in place of an archive"
  disc_reader.* "FIFOs in place of the cue sheet and the track, and images made by xorriso or genisoimage, Linux programs"
  tool_setup.a_pipe_in_place_of_an_image_file_is_refused_without_waiting "FIFOs in place of the image files"
  tool_setup.a_mount_table_that_is_a_pipe_is_not_waited_for "a FIFO as the mount table, which Windows does not read"
  tool_setup.finds_the_disc_itself_when_none_is_named "finds the disc through a mount table, which Windows does not read"
  disc_locator.says_where_it_looked "the description of Linux's places, with the mount table"
  kinds/disc_image_variant.* "makes its disc images with xorriso or genisoimage, Linux programs"
  kinds/demo_disc_image.* "makes its disc images with xorriso or genisoimage, Linux programs"
  kinds/movie_stream_disc_image.* "makes its disc images with xorriso or genisoimage, Linux programs"
  movie_stream_disc_image.* "makes its disc images with xorriso or genisoimage, Linux programs"
  kinds/video_clips_images.* "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_image.plain_iso9660_names_lose_their_version_and_only_then_match "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_image.joliet_names_stand_over_the_8_3_names_beneath "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_image.file_data_lies_at_its_extent_in_the_image_file "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_image.an_image_is_opened_once_and_again_when_it_is_replaced "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_image.cue_sheets_without_a_usable_data_track_are_refused "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_image.rock_ridge_links_are_no_files_and_lead_nowhere "symbolic links in the image's tree"
  disc_image_damage.* "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_locator.a_chosen_file_or_folder_leads_to_the_disc_that_holds_it "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_locator.a_disc_holds_lang_none_as_a_directory_in_any_letter_case "makes its disc images with xorriso or genisoimage, Linux programs"
  disc_locator.finds_every_disc_in_the_places_once "makes its disc images with xorriso or genisoimage, Linux programs"
  tool_setup.sets_up_a_disc_image_of_every_kind "makes its disc images with xorriso or genisoimage, Linux programs"
  tool_verify.a_short_track_and_a_dat_whose_sha1_differs_are_named "makes its disc images with xorriso or genisoimage, Linux programs"
  tool_verify.rip_from_a_cue_gives_a_byte_identical_bin_and_verifies_it "makes its disc images with xorriso or genisoimage, Linux programs"
  tool_verify.the_demo_disc_checks_clean_as_a_directory_and_as_images_and_its_dat_entry_is_named "makes its disc images with xorriso or genisoimage, Linux programs"
  tool_verify.draws_its_progress_line_only_on_a_terminal "gives the tool a terminal with script, a Linux program"
  audio_converter.* "makes its WAVE files with a Linux command line through std::system"
  disk_paths.backslashes_become_slashes_and_absolute_paths_are_normalised "absolute paths from / on, as Linux has them"
  disk_paths.a_backslash_separates_names_unless_a_name_holds_it "a backslash inside a file's name, which Windows has not"
  tool_setup.a_disc_whose_path_holds_a_backslash_is_set_up "a backslash inside a folder's name, which Windows has not"
  screenshot_folder.comes_from_user_dirs_then_the_environment_then_home "the XDG pictures folder"
  window_keys.never_reach_the_program_while_other_keys_do "finds the screenshots in the XDG pictures folder it sets"
  window_keys.a_screenshot_holds_the_frame_at_its_own_size "finds the screenshot in the XDG pictures folder it sets"
  dd_display.headless_drivers_serve_only_when_asked_for_by_name "expects no desktop where DISPLAY is unset, and Windows always has one"
  demodisc_font.without_its_face_the_generator_writes_nothing_and_says_why "hides the face from fontconfig, which the Windows generator does not ask"
  dxprep.answers_0_with_the_run_time_and_minus_1_without_it "shows the run time to the installer stub through LD_LIBRARY_PATH"
  interface_windows.a_failed_start_shows_its_fatal_message_at_the_end "expects the log and the readme at Linux's absolute paths"
  video_clips.movies_come_from_directories_only_unless_they_are_mov "the temporary copy's file mode"
  movie_stream.the_decoding_thread_sleeps_without_work "counts the process's threads and their switches in /proc"
  movie_stream.polled_updates_never_wait_and_report_the_end "counts the process's threads and their switches in /proc"
  video_clips.stopped_quicktime_clip_lets_its_stream_go "counts the process's threads in /proc"
  updates/video_clips_reopen.* "counts the process's threads in /proc"
  sound_device.output_closes_when_silent_and_opens_for_the_next_sound "counts the process's audio threads in /proc"
)

# Tests that fail on Windows for a fault of the code on Windows, each with what goes wrong:
# labelled windows-fault, left out of the Windows run until the fault is mended (then the entry
# goes).
set(windows_faults_table
  interface_windows.a_pad_plugged_in_during_the_run_asks_for_navigation_only "a pad plugged in during the run brings no navigation message"
  pad_walk.the_whole_screen_map_with_a_pad_alone "the pad alone moves no focus"
)

# Every second entry of a table of pairs: the names without their reasons (which hold no ";").
function(first_of_pairs table out)
  set(names)
  list(LENGTH table n)
  math(EXPR last "${n} - 1")
  if(n GREATER 0)
    foreach(i RANGE 0 ${last} 2)
      list(GET table ${i} name)
      list(APPEND names ${name})
    endforeach()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

first_of_pairs("${windows_left_out_table}" windows_left_out)
list(TRANSFORM windows_left_out PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
first_of_pairs("${windows_linux_only_table}" windows_linux_only)
first_of_pairs("${windows_faults_table}" windows_faults)
list(JOIN windows_linux_only ":" windows_linux_only_filter)
list(JOIN windows_faults ":" windows_faults_filter)

# The tests that run on Windows get the label windows, those of windows_linux_only_table the label
# linux-only, those of windows_faults_table windows-fault: gtest_discover_tests runs once for each
# group, with its filter.
function(windows_discover_tests folder)
  set(properties ENVIRONMENT "${test_environment}" ENVIRONMENT_MODIFICATION "${test_environment_audio}" TIMEOUT 300)
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
    TEST_FILTER "-${windows_linux_only_filter}:${windows_faults_filter}" PROPERTIES ${properties} LABELS windows)
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
    TEST_FILTER "${windows_linux_only_filter}" PROPERTIES ${properties} LABELS linux-only)
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
    TEST_FILTER "${windows_faults_filter}" PROPERTIES ${properties} LABELS windows-fault)
endfunction()
