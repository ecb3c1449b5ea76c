# Rewrites the scale points of the list (enumeration) parameters in a dsp.ttl that
# JUCE 7.0.5's LV2 wrapper wrote: it gives them normalised values (0, 0.2 ... 1)
# under the plain range (0 to 5), so a host's list would select the wrong item.
# The k-th point of a list becomes lv2:minimum + k, the value that selects item k.
# Running it twice changes nothing.
#   awk -v out=dsp.ttl.new -f lv2-list-values.awk dsp.ttl

/^plug:/                                        { isList = 0; minimum = 0; point = 0 }
/^[ \t]*lv2:minimum /                           { minimum = $2 + 0 }
/^[ \t]*lv2:portProperty .*lv2:enumeration/     { isList = 1 }

isList && /^[ \t]*rdf:value / {
    sub (/rdf:value [^ ;]+/, "rdf:value " (minimum + point))
    ++point
}

{ print > out }
