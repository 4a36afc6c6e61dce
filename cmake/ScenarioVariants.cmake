# How the Windows build's suite varies a scenario: shared by the Wine run
# (tests/wine) and the checks that compare it with the Linux run (tests/pe).

# The x87 modes that scenarios computing in doubles run in under Wine: each
# precision (24 as Direct3D sets it, 53 as the simulator's C runtime, 64 as a
# MinGW program starts), and each directed rounding once.
set(GAUGE_X87_MODES 24 53 64 24,down 53,up 64,zero)

# gauge_scenario_kinds(<scenario file> <plays sound var> <computes in doubles var>)
# Light switch scenarios play sound; the frequency setter's and the radio
# altimeter's compute what they show in doubles.
function(gauge_scenario_kinds scenario plays_sound computes_in_doubles)
  file(READ "${scenario}" text)
  set(sound OFF)
  set(doubles OFF)
  if(text MATCHES "Qarv\\.Lumo\\.Lights")
    set(sound ON)
  endif()
  if(text MATCHES "kivo-set|Qarv\\.Lumo\\.Ralt")
    set(doubles ON)
  endif()
  set(${plays_sound} ${sound} PARENT_SCOPE)
  set(${computes_in_doubles} ${doubles} PARENT_SCOPE)
endfunction()

# The folder a mode's run writes into: fpu-24, fpu-24-down.
function(gauge_x87_mode_folder mode folder)
  string(REPLACE "," "-" name "fpu-${mode}")
  set(${folder} ${name} PARENT_SCOPE)
endfunction()
